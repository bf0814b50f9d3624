#pragma once
// Where the grid lies on the 640 x 400 screen: its lines, a cell's rectangle and
// interior, the arrow's position, and the cell under a pixel. Every drawing of the grid
// and every reading of it back (tools, tests, the mouse) takes its numbers from here.
#include <optional>

namespace patedit {

constexpr int kGridCells = 16;  // columns, and rows
constexpr int kCellSize = 24;   // from one grid line to the next
// The top-left grid corner; line j (0-16) lies at kGridLeft + kCellSize * j across and
// at kGridTop + kCellSize * j down.
constexpr int kGridLeft = 128;
constexpr int kGridTop = 7;
constexpr int kGridRight = kGridLeft + kCellSize * kGridCells;  // 512, the last vertical line
constexpr int kGridBottom = kGridTop + kCellSize * kGridCells;  // 391, the last horizontal line
// The vertical lines run one pixel below the last horizontal line.
constexpr int kGridLineBottom = kGridBottom + 1;  // 392
// The pixels the grid's lines cover: x 128-512, y 7-392.
constexpr int kGridWidth = kGridRight - kGridLeft + 1;       // 385
constexpr int kGridHeight = kGridLineBottom - kGridTop + 1;  // 386

// The arrow's glyph stands this far right of and below its cell's top-left corner.
constexpr int kArrowDx = 7;
constexpr int kArrowDy = 8;

// Both corners included, as bar takes them.
struct CellRect {
  int left, top, right, bottom;
  bool operator==(const CellRect&) const = default;
};

struct GridPoint {
  int x, y;
  bool operator==(const GridPoint&) const = default;
};

struct GridCell {
  int col, row;
  bool operator==(const GridCell&) const = default;
};

// Cell (col, row) as painted: from grid line to grid line, so it covers the four lines
// around it, which it shares with its neighbours.
constexpr CellRect cellRect(int col, int row) {
  const int left = kGridLeft + kCellSize * col;
  const int top = kGridTop + kCellSize * row;
  return {left, top, left + kCellSize, top + kCellSize};
}

// The pixels strictly inside the cell's grid lines.
constexpr CellRect cellInterior(int col, int row) {
  const CellRect r = cellRect(col, row);
  return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// The point outtextxy draws the arrow of cell (col, row) at.
constexpr GridPoint arrowAt(int col, int row) {
  const CellRect r = cellRect(col, row);
  return {r.left + kArrowDx, r.top + kArrowDy};
}

// The cell a screen pixel lies in, or none when no cell's rectangle covers it. A grid
// line between two cells, which both their rectangles cover, belongs to the cell right
// of it or below it, so every cell owns its left and top lines and its interior; the
// last column and row own the outer right and bottom lines too. The vertical lines'
// one pixel below the bottom line (y 392) lies in no cell.
constexpr std::optional<GridCell> cellAt(int x, int y) {
  if (x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom) return std::nullopt;
  const int col = (x - kGridLeft) / kCellSize;
  const int row = (y - kGridTop) / kCellSize;
  return GridCell{col < kGridCells ? col : kGridCells - 1, row < kGridCells ? row : kGridCells - 1};
}

}  // namespace patedit
