#pragma once
// A pattern as a picture in colour numbers: the cells drawn in their fill styles, or the
// editor's own view of the grid.
#include <cstdint>
#include <string>
#include <vector>

#include "indexed_image.h"
#include "pattern_file.h"

namespace patedit {

// The editor's grid area: x 128-512 and y 7-392 of its screen.
constexpr int kGridLeft = 128;
constexpr int kGridTop = 7;
constexpr int kGridWidth = 385;
constexpr int kGridHeight = 386;

// No side of an exported image may be longer; it keeps a mistyped number from
// filling the disk.
constexpr int kMaxImageSide = 4096;

// How a cell is drawn: the fill style and colour the editor's bar would use.
struct CellLook {
  int style = 0;
  uint8_t colour = 0;
};

// The look of every cell, [column][row], as the editor paints a loaded pattern: an
// empty cell shows background; a style outside 0-11 takes the style and colour of the
// last cell before it (column by column) whose style was accepted, and background
// before any, as in an editor just started. Colours keep their low 4 bits.
void cellLooks(const Pattern& pattern, CellLook looks[16][16]);

// The 16 x 16 cells, each `cell` pixels square. A cell size of 1 gives every cell's
// own colour number; larger cells show their fill style with its 8 x 8 period anchored
// to the image's top-left corner, so the image tiles without a seam.
IndexedImage renderCells(const Pattern& pattern, int cell);

// The grid area exactly as the editor shows it after loading the pattern, drawn by the
// editor's own routines: grid lines, cells painted over them, no arrow.
IndexedImage renderGrid(const Pattern& pattern);

}  // namespace patedit
