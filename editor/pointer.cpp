// The mouse and touch on the grid and on the tiles view: the pencil paints cell by cell as Enter does, a line
// or a rectangle shows while it is dragged and is painted at the release, the bucket
// fills where it is pressed, the pick tool picks a cell up as d does.
#include <cstdlib>

#include "editor.h"
#include "grid_geometry.h"
#include "pattern_picture.h"
#include "tools.h"

namespace patedit {

namespace {

// The cell under pixel (x, y) of `view`, none when no cell is there. On the tiles view
// it is the cell of the repeat of the tile it lies in, counted on past column and row
// 15 in the repeats right of and below the first: a stroke or a shape there goes on
// across a seam as the view shows it, the tools taking such cells round the edges.
std::optional<GridCell> viewCellAt(Pointer::View view, int x, int y) {
  if (view == Pointer::View::Screen) return cellAt(x, y);
  if (x < 0 || y < 0) return std::nullopt;
  return GridCell{x / kDefaultCell, y / kDefaultCell};
}

// The pattern's cell that a cell of a view shows.
GridCell patternCell(GridCell viewCell) {
  return {viewCell.col % kGridCells, viewCell.row % kGridCells};
}

}  // namespace

void Editor::pointer(const Pointer& p) {
  using K = Pointer::Kind;
  using T = PointerTool;
  const GridPoint at{p.x, p.y};
  if (p.kind != K::Press && (!stroke || p.view != strokeView)) return;
  const std::optional<GridCell> cell = viewCellAt(p.view, p.x, p.y);
  switch (p.kind) {
    case K::Press:
      if (!cell) return;
      endStroke();
      strokeView = p.view;
      switch (p.tool) {
        case T::Pick:
          moveTo(patternCell(*cell));
          style = pattern.placestyle[sx][sy];  // as d picks it up
          color = pattern.place[sx][sy];
          return;
        case T::Bucket:
          moveTo(patternCell(*cell));
          take(painted(pattern, regionCells(pattern, patternCell(*cell), wrap), paint(), mirror));
          return;
        case T::Pencil:
          stroke = true;
          strokeTool = p.tool;
          strokeAt = at;
          strokeCell = cell;
          paintAt(patternCell(*cell));
          return;
        case T::Line:
        case T::Rectangle:
        case T::FilledRectangle:
          stroke = true;
          strokeTool = p.tool;
          shapeFrom = *cell;
          shapeTo(cell);
          return;
      }
      return;
    case K::Drag:
      if (!stroke) return;
      if (strokeTool == T::Pencil) {
        paintAlong(at);
      } else {
        shapeTo(cell);
      }
      return;
    case K::Release:
      if (!stroke) return;
      if (strokeTool == T::Pencil) {
        paintAlong(at);
        endStroke();
      } else {
        endShape(cell);
      }
      return;
    case K::Nothing:
      return;
  }
}

// A pencil's stroke ends as one step; a shape's, ended by a key before its release,
// paints nothing.
void Editor::endStroke() {
  if (!stroke) return;
  stroke = false;
  if (strokeTool != PointerTool::Pencil) {
    if (shapeShown) showAsLoaded();
    shapeShown = false;
    return;
  }
  endStep();
}

void Editor::moveTo(GridCell cell) {
  if (cell.col == sx && cell.row == sy) return;
  sxx = sx;
  syy = sy;
  sx = static_cast<int16_t>(cell.col);
  sy = static_cast<int16_t>(cell.row);
  yajirusi();
}

void Editor::paintAt(GridCell cell) {
  moveTo(cell);
  fill();  // as Enter paints
  paintImages(cell);
  yajirusi();
}

// Paints the 8-connected line of cells from the stroke's last cell to the one under
// `to`, in order. Where the pointer left the grid or comes back onto it, the line goes
// to or from the cell where the straight way between the two points crosses the edge.
void Editor::paintAlong(GridPoint to) {
  std::optional<GridCell> first = strokeCell;
  std::optional<GridCell> last = strokeCell;
  // The walk's first point is the stroke's own, which changes neither end.
  walkLine(strokeAt.x, strokeAt.y, to.x, to.y, [&](int x, int y) {
    if (const std::optional<GridCell> on = viewCellAt(strokeView, x, y)) {
      if (!first) first = on;
      last = on;
    }
  });
  if (first && last) {
    // The path's cells are the pattern's, taken round its edges.
    const std::optional<GridCell> from =
        strokeCell ? std::optional<GridCell>(patternCell(*strokeCell)) : std::nullopt;
    for (const GridCell& cell : linePath(*first, *last, false)) {
      if (cell != from) paintAt(cell);
    }
  }
  strokeAt = to;
  strokeCell = viewCellAt(strokeView, to.x, to.y);
}

// The pattern with the stroke's shape from where it was pressed to `cell`; none off
// the grid.
std::optional<Pattern> Editor::shapeOn(std::optional<GridCell> cell) const {
  if (!cell) return std::nullopt;
  const CellSet cells =
      strokeTool == PointerTool::Line
          ? lineCells(shapeFrom, *cell, wrap)
          : rectangleCells(spanBetween(shapeFrom, *cell, wrap),
                           strokeTool == PointerTool::FilledRectangle);
  return painted(pattern, cells, paint(), mirror);
}

// The grid shows the shape as it would be painted at `cell`, or none off the grid.
void Editor::shapeTo(std::optional<GridCell> cell) {
  if (const std::optional<Pattern> shown = shapeOn(cell)) {
    showPattern(*shown);
    shapeShown = true;
  } else if (shapeShown) {
    showAsLoaded();
    shapeShown = false;
  }
}

// The release: the shape painted as one step with the arrow on `cell`; off the grid
// nothing is painted and the arrow stays.
void Editor::endShape(std::optional<GridCell> cell) {
  stroke = false;
  shapeShown = false;
  const std::optional<Pattern> shown = shapeOn(cell);
  if (!shown) {
    showAsLoaded();
    return;
  }
  const GridCell end = patternCell(*cell);
  if (end.col != sx || end.row != sy) {
    sxx = sx;
    syy = sy;
    sx = static_cast<int16_t>(end.col);
    sy = static_cast<int16_t>(end.row);
  }
  take(*shown);
}

}  // namespace patedit
