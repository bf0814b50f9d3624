// Draws the window's icon at build time, as patedit-png draws the installed icons:
// icon.pat, `cell` pixels a cell, as C++ source of its colour numbers.
//
//   make_window_icon ICON.pat CELL OUT.cpp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "pattern_file.h"
#include "png_export.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_window_icon ICON.pat CELL OUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  patedit::Pattern pattern;
  patedit::PatternReader reader(patedit::fromBytes(bytes));
  if (!in || patedit::readPattern(reader, pattern) == patedit::ReadResult::kRefused) {
    std::fprintf(stderr, "make_window_icon: %s is no pattern file\n", argv[1]);
    return 1;
  }
  const int cell = std::atoi(argv[2]);
  if (cell < 1 || cell > 16) {
    std::fprintf(stderr, "make_window_icon: a cell of 1-16 pixels\n");
    return 2;
  }
  const patedit::IndexedImage icon = patedit::renderCells(pattern, cell);
  std::string out =
      "// Made by make_window_icon from icon.pat: the window's icon in colour numbers.\n"
      "#include \"window_icon.h\"\n\n"
      "namespace patedit {\n\n"
      "namespace {\n\n"
      "const uint8_t kPixels[] = {";
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    out += (i % 32 == 0 ? "\n    " : " ") + std::to_string(icon.pixels[i]) + ",";
  }
  out += "\n};\n\n}  // namespace\n\n"
         "IndexedImage windowIcon() {\n"
         "  return {" + std::to_string(icon.width) + ", " + std::to_string(icon.height) +
         ", std::vector<uint8_t>(std::begin(kPixels), std::end(kPixels))};\n"
         "}\n\n"
         "}  // namespace patedit\n";
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_window_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
