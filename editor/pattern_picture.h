#pragma once
// A pattern drawn as a picture in colour numbers, each cell in its fill style: the PNG
// export's picture and the tiles view's.
#include <cstdint>

#include "indexed_image.h"
#include "pattern_file.h"

namespace patedit {

// How a cell is drawn: the fill style and colour the editor's bar would use.
struct CellLook {
  int style = 0;
  uint8_t colour = 0;
  bool operator==(const CellLook&) const = default;
};

// The look of every cell, [column][row], as the editor paints a loaded pattern: an
// empty cell shows background; a style outside 0-11 takes the style and colour of the
// last cell before it (column by column) whose style was accepted, and background
// before any, as in an editor just started. Colours keep their low 4 bits.
void cellLooks(const Pattern& pattern, CellLook looks[16][16]);

// A cell's side in pixels unless told otherwise (patedit-png's default, the page's PNG
// downloads, the tiles view, Shift+F12's picture): one 8 x 8 fill-style bitmap a cell.
constexpr int kDefaultCell = 8;

// The 16 x 16 cells, each `cell` pixels square. A cell size of 1 gives every cell's
// own colour number; larger cells show their fill style with its 8 x 8 period anchored
// to the image's top-left corner, so the image tiles without a seam.
IndexedImage renderCells(const Pattern& pattern, int cell);

// Cells [left, left + columns) x [top, top + rows) of the grid.
struct CellSpan {
  int left = 0;
  int top = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const CellSpan&) const = default;
};

// Draws `cells` of `image` (16 x 16 cells of `cell` pixels, `cell` 2 or more) anew in
// their looks, as renderCells draws them: a picture kept up to date cell by cell.
void drawLooks(const CellLook looks[16][16], int cell, IndexedImage& image, const CellSpan& cells);

}  // namespace patedit
