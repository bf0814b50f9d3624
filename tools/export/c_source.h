#pragma once
// A pattern as C source: its two arrays, and its picture as the four bit planes that
// PC-98 graphics memory takes.
#include <string>
#include <string_view>

#include "pattern_file.h"
#include "pattern_picture.h"

namespace patedit {

// A C identifier made from a file name: its last path component without the
// extension, every byte that may not stand in an identifier turned into '_', and "p_"
// before a leading digit; "pattern" when nothing is left.
std::string cIdentifier(std::string_view fileName);

// The cell of the default export, and of the C source's picture unless told otherwise.
constexpr int kCSourceCell = kDefaultCell;

// The source: NAME_place and NAME_placestyle, int16_t [16][16] indexed [column][row]
// as the pattern file holds them, and NAME_planes, uint8_t [4][16 cell][2 cell]: the
// export's picture with cells `cell` pixels square (128 x 128 at 8; 16 x 16 at 1, a
// pixel a cell, for a sprite or a glyph), plane p holding bit p of each pixel's colour
// number, a byte for 8 pixels of a row, the leftmost in bit 7.
std::string cSource(const Pattern& pattern, const std::string& name, int cell = kCSourceCell);

}  // namespace patedit
