// Draws the page's app icons at build time, as patedit-png draws the installed icons:
// icon.pat, `cell` pixels a cell, as a PNG in the editor's colours. Built with the page's
// own PNG encoder and run under node.
//
//   node make_icon.js ICON.pat CELL OUT.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "palette.h"
#include "pattern_file.h"
#include "png_encode.h"
#include "png_export.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icon ICON.pat CELL OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  patedit::Pattern pattern;
  patedit::PatternReader reader(patedit::fromBytes(bytes));
  if (!in || patedit::readPattern(reader, pattern) == patedit::ReadResult::kRefused) {
    std::fprintf(stderr, "make_icon: %s is no pattern file\n", argv[1]);
    return 1;
  }
  const int cell = std::atoi(argv[2]);
  if (cell < 1 || cell > 256) {
    std::fprintf(stderr, "make_icon: a cell of 1-256 pixels\n");
    return 2;
  }
  const std::string png =
      patedit::encodeIndexedPng(patedit::renderCells(pattern, cell), patedit::defaultPalette());
  std::ofstream out(argv[3], std::ios::binary);
  out << png;
  out.close();
  if (png.empty() || !out) {
    std::fprintf(stderr, "make_icon: %s could not be written\n", argv[3]);
    return 1;
  }
  return 0;
}
