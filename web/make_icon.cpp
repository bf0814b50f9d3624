// Draws the page's app icons at build time, as patedit-png draws the installed icons:
// icon.pat, `cell` pixels a cell, as a PNG in the editor's colours. Built with the page's
// own PNG encoder and run under node.
//
//   node make_icon.js ICON.pat CELL OUT.png
#include <string>
#include <vector>

#include "icon_maker.h"
#include "palette.h"
#include "png_encode.h"

int main(int argc, char** argv) {
  const patedit::IconMaker maker{"make_icon", "OUT.png", 256};
  const std::vector<std::string> args(argv + 1, argv + argc);
  patedit::IndexedImage icon;
  if (const int status = patedit::drawIcon(maker, args, icon)) return status;
  return patedit::writeMadeFile(maker, args[2],
                                patedit::encodeIndexedPng(icon, patedit::defaultPalette()));
}
