#pragma once
// The drawing tools as pure functions of a Pattern: the bucket's region, lines and
// rectangles between two cells, copying and pasting a rectangle of cells, and mirror
// drawing. The modes come in as plain values: `wrap` takes the pattern as the tile it
// is, column 15 beside column 0 and row 15 above row 0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "file_status.h"
#include "grid_geometry.h"
#include "pattern_file.h"
#include "pattern_picture.h"

namespace patedit {

// What a tool paints with: the current colour and style.
struct Paint {
  int16_t colour = 0;
  int16_t style = 0;
};

// Some of the grid's 256 cells.
class CellSet {
 public:
  // Cell (col, row), each taken round the edges into 0-15 first.
  void add(int col, int row);
  bool has(int col, int row) const;
  int count() const;
  bool operator==(const CellSet&) const = default;

 private:
  uint16_t rows_[kGridCells]{};  // bit `col` of rows_[row]
};

// The rectangle from cell `a` to cell `b`, corners included. Without wrap it lies
// within the grid; with wrap each axis goes the shorter way round (a tie, 8 cells
// apart, the direct way), so `left + columns` may pass 16 and the cells past 15 are
// those from column 0 on (likewise rows).
CellSpan spanBetween(GridCell a, GridCell b, bool wrap);

// Bresenham's 8-connected line from (x0, y0) to (x1, y1), both ends included: the cells
// of a line tool and the points of a pointer's drag alike.
template <typename Each>
void walkLine(int x0, int y0, int x1, int y1, Each each) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    each(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
}

// The 8-connected line of cells from `from` to `to` (Bresenham's), in order: one cell
// for each step along the longer axis, (0,0) to (15,15) the 16 diagonal cells. With
// wrap each axis goes the shorter way round, as spanBetween's, and the cells are
// taken round the edges into 0-15.
std::vector<GridCell> linePath(GridCell from, GridCell to, bool wrap);
// Its cells.
CellSet lineCells(GridCell from, GridCell to, bool wrap);
// The cells of a rectangle: its outline (a span one cell wide or high is all outline),
// or all of them when `filled`.
CellSet rectangleCells(const CellSpan& span, bool filled);
// The bucket's region: the cells 4-connected to `at` whose colour and style both equal
// its own; with wrap the region goes on across the edges.
CellSet regionCells(const Pattern& pattern, GridCell at, bool wrap);

// The mirror images of one cell, none to three of them (never the cell itself): column
// c at 15 - c (left-right), row r at 15 - r (top-bottom), or both and the image of each.
struct MirrorImages {
  int count = 0;
  GridCell cells[3]{};
};
MirrorImages mirrorImages(GridCell cell, Mirror mirror);

// The cells with their mirror images.
CellSet mirrored(const CellSet& cells, Mirror mirror);

// The pattern with `cells` and their mirror images in `paint`.
Pattern painted(const Pattern& pattern, const CellSet& cells, const Paint& paint, Mirror mirror);

// A rectangle of cells taken from a pattern, [column][row] as a pattern's, from its
// top-left cell; what lies past its columns and rows is unused.
struct Clipboard {
  int columns = 0;
  int rows = 0;
  Pattern cells;
  bool operator==(const Clipboard&) const = default;
};

// The cells of `span`, taken round the edges where it runs past them.
Clipboard copied(const Pattern& pattern, const CellSpan& span);
// The clipboard's cells with its top-left cell at `at`: what falls past an edge is left
// out, or with wrap goes on from the other edge. With mirror the images of each cell
// put are put too; a cell both puts and an image of another puts takes what it puts.
Pattern pasted(const Pattern& pattern, const Clipboard& clipboard, GridCell at, bool wrap,
               Mirror mirror);

}  // namespace patedit
