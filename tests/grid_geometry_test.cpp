// The grid's geometry: the corners it is drawn at, and the cell under a screen pixel,
// which must agree with the rectangles the cells are painted in.
#include "grid_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace patedit {
namespace {

TEST(GridGeometry, CornersOfTheFirstAndLastCell) {
  EXPECT_EQ(cellRect(0, 0), (CellRect{128, 7, 152, 31}));
  EXPECT_EQ(cellRect(15, 15), (CellRect{488, 367, 512, 391}));
  EXPECT_EQ(cellInterior(15, 15), (CellRect{489, 368, 511, 390}));
  EXPECT_EQ(arrowAt(0, 0), (GridPoint{135, 15}));
  EXPECT_EQ(arrowAt(15, 15), (GridPoint{495, 375}));
  EXPECT_EQ(kGridRight, 512);
  EXPECT_EQ(kGridBottom, 391);
  EXPECT_EQ(kGridLineBottom, 392);
  EXPECT_EQ(kGridWidth, 385);
  EXPECT_EQ(kGridHeight, 386);
}

TEST(GridGeometry, CellUnderAPixel) {
  const struct {
    int x, y;
    std::optional<GridCell> cell;
    const char* why;
  } cases[] = {
      {128, 7, GridCell{0, 0}, "the grid's top-left corner"},
      {140, 20, GridCell{0, 0}, "inside the first cell"},
      {151, 30, GridCell{0, 0}, "the first cell's last interior pixel"},
      {152, 20, GridCell{1, 0}, "a line between two columns: the cell right of it"},
      {140, 31, GridCell{0, 1}, "a line between two rows: the cell below it"},
      {152, 31, GridCell{1, 1}, "a crossing of lines: right and below"},
      {512, 20, GridCell{15, 0}, "the outer right line: the last column"},
      {140, 391, GridCell{0, 15}, "the outer bottom line: the last row"},
      {512, 391, GridCell{15, 15}, "the bottom-right corner"},
      {300, 200, GridCell{7, 8}, "the middle"},
      {127, 20, std::nullopt, "left of the grid"},
      {513, 20, std::nullopt, "right of the grid"},
      {140, 6, std::nullopt, "above the grid"},
      {128, 392, std::nullopt, "a vertical line's pixel below the bottom line"},
      {140, 392, std::nullopt, "below the grid"},
      {0, 0, std::nullopt, "the screen's corner"},
      {639, 399, std::nullopt, "the screen's far corner"},
      {-1, 20, std::nullopt, "left of the screen"},
      {140, 400, std::nullopt, "below the screen"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(cellAt(k.x, k.y), k.cell) << k.why << ": (" << k.x << ", " << k.y << ")";
  }
}

// Every pixel of the screen: the cell it maps to is painted over it, and a pixel that
// maps to none is under no cell's rectangle.
TEST(GridGeometry, CellUnderAPixelIsOneWhoseRectangleCoversIt) {
  const auto covers = [](const CellRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  };
  int mapped = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::optional<GridCell> cell = cellAt(x, y);
      if (cell) {
        ASSERT_TRUE(covers(cellRect(cell->col, cell->row), x, y)) << x << ", " << y;
        ++mapped;
        continue;
      }
      for (int col = 0; col < kGridCells; ++col) {
        for (int row = 0; row < kGridCells; ++row) {
          ASSERT_FALSE(covers(cellRect(col, row), x, y)) << x << ", " << y;
        }
      }
    }
  }
  EXPECT_EQ(mapped, 385 * 385);
}

}  // namespace
}  // namespace patedit
