/*
 * Works out which cells of the 16 by 16 grid a drawing tool touches and builds the pattern that
 * results. Shapes and the bucket's region are gathered as a CellSet, which painted widens with
 * mirror images and fills with one colour and style; copied and pasted carry each cell's own
 * values instead. Patterns come in by const reference and results go out as new values, so no
 * state is kept between calls. Coordinates may run past the grid while a shape is worked out and
 * are folded into 0-15 when stored.
 */
#include "tools.h"

#include <bit>
#include <cstdlib>

namespace patedit {

namespace {

constexpr int kSide = kGridCells;

// The remainder of a negative number is negative in C++, hence the second step: -2 gives -2, then
// 14.
int wrapped(int n) { return ((n % kSide) + kSide) % kSide; }

// The way from `from` to `to` along one axis: to - from, or with wrap the shorter way
// round when that is shorter (8 both ways is the direct way).
int stepsBetween(int from, int to, bool wrap) {
  int d = to - from;
  // From 14 to 2 the direct way is -12; adding 16 makes it 4 steps forward, through 15, 0 and 1.
  if (wrap && std::abs(d) > kSide / 2) d -= d > 0 ? kSide : -kSide;
  return d;
}

}  // namespace

MirrorImages mirrorImages(GridCell cell, Mirror mirror) {
  const bool leftRight = mirror == Mirror::LeftRight || mirror == Mirror::Both;
  const bool topBottom = mirror == Mirror::TopBottom || mirror == Mirror::Both;
  MirrorImages images;
  // No image falls on its own cell, since 15 - c equals c for no whole number. With Both, (2, 3)
  // gives (13, 3), (2, 12) and (13, 12).
  if (leftRight) images.cells[images.count++] = {kSide - 1 - cell.col, cell.row};
  if (topBottom) images.cells[images.count++] = {cell.col, kSide - 1 - cell.row};
  if (leftRight && topBottom) images.cells[images.count++] = {kSide - 1 - cell.col, kSide - 1 - cell.row};
  return images;
}

namespace {

// The images of (col, row) the mirror asks for, and the cell itself, last.
template <typename Each>
void withImages(int col, int row, Mirror mirror, Each each) {
  const MirrorImages images = mirrorImages({col, row}, mirror);
  for (int i = 0; i < images.count; ++i) each(images.cells[i].col, images.cells[i].row);
  each(col, row);
}

}  // namespace

void CellSet::add(int col, int row) {
  rows_[wrapped(row)] |= static_cast<uint16_t>(1U << wrapped(col));
}

bool CellSet::has(int col, int row) const {
  return (rows_[wrapped(row)] >> wrapped(col) & 1U) != 0;
}

int CellSet::count() const {
  int n = 0;
  for (const uint16_t r : rows_) n += std::popcount(r);
  return n;
}

CellSpan spanBetween(GridCell a, GridCell b, bool wrap) {
  const int dx = stepsBetween(a.col, b.col, wrap);
  const int dy = stepsBetween(a.row, b.row, wrap);
  // The span starts at whichever end lies left or above along the way taken, so swapping the
  // corners 14 and 2 under wrap still gives left 14 and 5 columns.
  return {wrapped(dx >= 0 ? a.col : a.col + dx), wrapped(dy >= 0 ? a.row : a.row + dy),
          std::abs(dx) + 1, std::abs(dy) + 1};
}

std::vector<GridCell> linePath(GridCell from, GridCell to, bool wrap) {
  std::vector<GridCell> cells;
  // The end is passed unfolded, such as column 18 for 2, so that the line steps across the edge;
  // folding it first would send the line back over the grid.
  walkLine(from.col, from.row, from.col + stepsBetween(from.col, to.col, wrap),
           from.row + stepsBetween(from.row, to.row, wrap),
           [&cells](int x, int y) { cells.push_back({wrapped(x), wrapped(y)}); });
  return cells;
}

CellSet lineCells(GridCell from, GridCell to, bool wrap) {
  CellSet cells;
  for (const GridCell& cell : linePath(from, to, wrap)) cells.add(cell.col, cell.row);
  return cells;
}

CellSet rectangleCells(const CellSpan& span, bool filled) {
  CellSet cells;
  for (int i = 0; i < span.columns; ++i) {
    for (int k = 0; k < span.rows; ++k) {
      const bool edge = i == 0 || k == 0 || i == span.columns - 1 || k == span.rows - 1;
      if (filled || edge) cells.add(span.left + i, span.top + k);
    }
  }
  return cells;
}

CellSet regionCells(const Pattern& pattern, GridCell at, bool wrap) {
  // The cell indexes the arrays directly, so it must already lie within 0-15.
  const int16_t colour = pattern.place[at.col][at.row];
  const int16_t style = pattern.placestyle[at.col][at.row];
  CellSet region;
  // A stack of cells still to look round, each in it once: 256 at most.
  GridCell todo[kSide * kSide];
  int waiting = 0;
  region.add(at.col, at.row);
  todo[waiting++] = at;
  while (waiting > 0) {
    const GridCell cell = todo[--waiting];
    constexpr int kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kAround) {
      int c = cell.col + d[0];
      int r = cell.row + d[1];
      if (wrap) {
        c = wrapped(c);
        r = wrapped(r);
      } else if (c < 0 || c >= kSide || r < 0 || r >= kSide) {
        continue;
      }
      // The edge test has to come first: has() folds its arguments, but the pattern arrays do not.
      if (region.has(c, r) || pattern.place[c][r] != colour || pattern.placestyle[c][r] != style)
        continue;
      // Marked when pushed, not when popped; otherwise several neighbours could push the same cell
      // and overrun the stack.
      region.add(c, r);
      todo[waiting++] = {c, r};
    }
  }
  return region;
}

CellSet mirrored(const CellSet& cells, Mirror mirror) {
  CellSet out;
  for (int c = 0; c < kSide; ++c) {
    for (int r = 0; r < kSide; ++r) {
      if (cells.has(c, r)) withImages(c, r, mirror, [&out](int ic, int ir) { out.add(ic, ir); });
    }
  }
  return out;
}

Pattern painted(const Pattern& pattern, const CellSet& cells, const Paint& paint, Mirror mirror) {
  const CellSet all = mirrored(cells, mirror);
  Pattern out = pattern;
  for (int c = 0; c < kSide; ++c) {
    for (int r = 0; r < kSide; ++r) {
      if (!all.has(c, r)) continue;
      out.place[c][r] = paint.colour;
      out.placestyle[c][r] = paint.style;
    }
  }
  return out;
}

Clipboard copied(const Pattern& pattern, const CellSpan& span) {
  Clipboard clip;
  clip.columns = span.columns;
  clip.rows = span.rows;
  for (int i = 0; i < span.columns; ++i) {
    for (int k = 0; k < span.rows; ++k) {
      const int c = wrapped(span.left + i);
      const int r = wrapped(span.top + k);
      // Stored from (0, 0) wherever the span lay. A span from spanBetween has at most 16 columns
      // and rows for cells in the grid, so the indexes fit.
      clip.cells.place[i][k] = pattern.place[c][r];
      clip.cells.placestyle[i][k] = pattern.placestyle[c][r];
    }
  }
  return clip;
}

Pattern pasted(const Pattern& pattern, const Clipboard& clipboard, GridCell at, bool wrap,
               Mirror mirror) {
  Pattern out = pattern;
  CellSet put;  // the cells the paste itself puts, which no image overwrites
  for (int i = 0; i < clipboard.columns; ++i) {
    for (int k = 0; k < clipboard.rows; ++k) {
      const int c = at.col + i;
      const int r = at.row + k;
      if (!wrap && (c >= kSide || r >= kSide)) continue;
      put.add(c, r);
    }
  }
  // A second pass, because an image can land on a cell that is put only later in the loop.
  for (int i = 0; i < clipboard.columns; ++i) {
    for (int k = 0; k < clipboard.rows; ++k) {
      const int c = at.col + i;
      const int r = at.row + k;
      if (!wrap && (c >= kSide || r >= kSide)) continue;
      const int16_t colour = clipboard.cells.place[i][k];
      const int16_t style = clipboard.cells.placestyle[i][k];
      withImages(wrapped(c), wrapped(r), mirror, [&](int ic, int ir) {
        // With a left-right mirror, two columns pasted at 7 cover 7 and 8, each the other's image.
        // Without this test column 8's image would overwrite column 7.
        if (put.has(ic, ir) && (ic != wrapped(c) || ir != wrapped(r))) return;
        out.place[ic][ir] = colour;
        out.placestyle[ic][ir] = style;
      });
    }
  }
  return out;
}

}  // namespace patedit
