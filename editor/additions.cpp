// Beyond the described keys: undo and redo, the pattern's moves, the mouse, the tiles
// view and the unsaved mark. Only inputs that the main loop's dispatch leaves without
// effect come here, and none while a prompt or the name line waits.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor.h"
#include "frame_diff.h"
#include "grid_geometry.h"
#include "pattern_picture.h"
#include "transforms.h"

namespace patedit {

namespace {

// The tiles view's cells, 8 pixels a side as the PNG export draws them by default.
constexpr int kTileCell = 8;

// The cells whose looks differ between `before` and `after`; none (0 columns) when
// they are the same.
CellSpan changedCells(const CellLook before[16][16], const CellLook after[16][16]) {
  int left = kGridCells;
  int top = kGridCells;
  int right = -1;
  int bottom = -1;
  for (int c = 0; c < kGridCells; ++c) {
    for (int cc = 0; cc < kGridCells; ++cc) {
      if (before[c][cc] == after[c][cc]) continue;
      left = std::min(left, c);
      right = std::max(right, c);
      top = std::min(top, cc);
      bottom = std::max(bottom, cc);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// The cell under pixel (x, y) of `view`, none when no cell is there. On the tiles view
// it is the cell of the repeat of the tile it lies in, counted on past column and row
// 15 in the repeats right of and below the first, so that a stroke there goes on
// across a seam instead of back over the pattern.
std::optional<GridCell> viewCellAt(Pointer::View view, int x, int y) {
  if (view == Pointer::View::Screen) return cellAt(x, y);
  if (x < 0 || y < 0) return std::nullopt;
  return GridCell{x / kTileCell, y / kTileCell};
}

// The pattern's cell that a cell of a view shows.
GridCell patternCell(GridCell viewCell) {
  return {viewCell.col % kGridCells, viewCell.row % kGridCells};
}

}  // namespace

void Editor::addition(const Key& key) {
  using A = Addition;
  if (key.pointer.kind != Pointer::Kind::Nothing) {
    pointer(key.pointer);
    return;
  }
  switch (key.addition) {
    case A::Undo:
    case A::Redo:
      if (key.addition == A::Undo ? history.undo(pattern) : history.redo(pattern)) {
        showAsLoaded();
        showUnsaved();
      }
      break;
    case A::Tiles:
      tiles.toggleTiles();
      break;
    case A::ShiftUp:
      take(shifted(pattern, 0, -1));
      break;
    case A::ShiftDown:
      take(shifted(pattern, 0, 1));
      break;
    case A::ShiftLeft:
      take(shifted(pattern, -1, 0));
      break;
    case A::ShiftRight:
      take(shifted(pattern, 1, 0));
      break;
    case A::FlipLeftRight:
      take(flippedLeftRight(pattern));
      break;
    case A::FlipTopBottom:
      take(flippedTopBottom(pattern));
      break;
    case A::RotateClockwise:
      take(rotatedClockwise(pattern));
      break;
    case A::RotateAnticlockwise:
      take(rotatedAnticlockwise(pattern));
      break;
    case A::Nothing:
      break;
  }
}

void Editor::take(const Pattern& moved) {
  pattern = moved;
  showAsLoaded();
}

// The grid as a load draws it: the grid lines on a cleared screen, every cell that is
// not empty, then the arrow.
void Editor::showAsLoaded() {
  gfx.cleardevice();
  flame();
  repaintAll();
  yajirusi();
}

void Editor::endStep() {
  if (history.commit(pattern)) showUnsaved();
}

void Editor::endStroke() {
  if (!stroke) return;
  stroke = false;
  endStep();
}

void Editor::pointer(const Pointer& p) {
  using K = Pointer::Kind;
  const GridPoint at{p.x, p.y};
  switch (p.kind) {
    case K::Press: {
      const std::optional<GridCell> cell = viewCellAt(p.view, p.x, p.y);
      if (!cell) return;
      if (p.button == Pointer::Button::Secondary) {
        moveTo(patternCell(*cell));
        style = pattern.placestyle[sx][sy];  // as d picks it up
        color = pattern.place[sx][sy];
        return;
      }
      endStroke();
      stroke = true;
      strokeView = p.view;
      strokeAt = at;
      strokeCell = cell;
      paintAt(patternCell(*cell));
      return;
    }
    case K::Drag:
      if (stroke && p.view == strokeView) paintAlong(at);
      return;
    case K::Release:
      if (stroke && p.view == strokeView) paintAlong(at);
      endStroke();
      return;
    case K::Nothing:
      return;
  }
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
  yajirusi();
}

// Paints each cell that the straight way from the stroke's last point to `to` enters,
// in order, pixel by pixel: a quick drag skips no cell.
void Editor::paintAlong(GridPoint to) {
  int x = strokeAt.x;
  int y = strokeAt.y;
  const int dx = std::abs(to.x - x);
  const int dy = -std::abs(to.y - y);
  const int stepX = x < to.x ? 1 : -1;
  const int stepY = y < to.y ? 1 : -1;
  int error = dx + dy;
  while (x != to.x || y != to.y) {
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
    const std::optional<GridCell> cell = viewCellAt(strokeView, x, y);
    if (cell != strokeCell && cell) paintAt(patternCell(*cell));
    strokeCell = cell;
  }
  strokeAt = to;
}

// Only the cells whose looks changed are drawn again, and the view told where.
void Editor::showTiles() {
  if (!tiles.tilesShown() || (tileShown && *tileShown == pattern)) return;
  CellLook looks[16][16];
  cellLooks(pattern, looks);
  CellSpan changed{0, 0, kGridCells, kGridCells};
  if (tileShown) {
    changed = changedCells(tileLooks, looks);
    drawLooks(looks, kTileCell, tile, changed);
  } else {
    tile = renderCells(pattern, kTileCell);
  }
  std::memcpy(tileLooks, looks, sizeof tileLooks);
  tileShown = pattern;
  tiles.showTile(tile, {changed.left * kTileCell, changed.top * kTileCell,
                        changed.columns * kTileCell, changed.rows * kTileCell});
}

void Editor::startFrom(const Pattern& carried, const Pattern& lastSaved, const char* name) {
  startPattern = carried;
  saved = lastSaved;
  const size_t length = std::strlen(name);
  if (length < sizeof filename) std::memcpy(filename, name, length + 1);
}

// The pattern startFrom() gave, drawn as a load draws it, and the file named before.
void Editor::carryOver() {
  pattern = *startPattern;
  showAsLoaded();
  fileShown = {filename, pattern != saved};
  if (!fileShown.name.empty() || fileShown.unsaved) fileStatus.showFileStatus(fileShown);
}

void Editor::showUnsaved() {
  const bool unsaved = pattern != saved;
  if (unsaved == fileShown.unsaved) return;
  fileShown.unsaved = unsaved;
  fileStatus.showFileStatus(fileShown);
}

}  // namespace patedit
