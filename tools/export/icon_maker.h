#pragma once
// What the build-time icon makers share (the window's icon, the page's app icons): the
// command line `MAKER ICON.pat CELL OUT`, the icon pattern drawn `CELL` pixels a cell as
// patedit-png draws the installed icons, and the made file written whole.
#include <string>
#include <vector>

#include "indexed_image.h"

namespace patedit {

// One icon maker: its name in messages, the kind of file it writes ("OUT.png") and the
// largest cell it draws, in pixels.
struct IconMaker {
  const char* name;
  const char* output;
  int most_cell;
};

// Reads the icon pattern `args` name (ICON.pat CELL OUT) and draws it into `icon`.
// Returns 0, or the exit status with the message said on standard error: 2 for a wrong
// command line or cell, 1 for a file that is no pattern.
int drawIcon(const IconMaker& maker, const std::vector<std::string>& args, IndexedImage& icon);

// Writes `bytes` to the file `name`. Returns 0, or 1 with the message said.
int writeMadeFile(const IconMaker& maker, const std::string& name, const std::string& bytes);

}  // namespace patedit
