// Draws the window's icon at build time, as patedit-png draws the installed icons:
// icon.pat, `cell` pixels a cell, as C++ source of its colour numbers.
//
//   make_window_icon ICON.pat CELL OUT.cpp
#include <string>
#include <vector>

#include "icon_maker.h"

int main(int argc, char** argv) {
  const patedit::IconMaker maker{"make_window_icon", "OUT.cpp", 16};
  const std::vector<std::string> args(argv + 1, argv + argc);
  patedit::IndexedImage icon;
  if (const int status = patedit::drawIcon(maker, args, icon)) return status;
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
  return patedit::writeMadeFile(maker, args[2], out);
}
