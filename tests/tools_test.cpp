// The drawing tools as values, without a screen: spans, lines, rectangles, the
// bucket's region, mirror images, copy and paste, with and without wrap.
#include "tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "seeded_pattern.h"

namespace patedit {
namespace {

// Cells are given as column then row, the order of CellSet::add. The tables below use these sets
// both as whole expected results and as samples of cells that must or must not be in one.
CellSet cellsOf(std::initializer_list<GridCell> cells) {
  CellSet s;
  for (const GridCell& c : cells) s.add(c.col, c.row);
  return s;
}

// Goes row by row from the top, so a failure message reads in the order of the grid, whatever
// order the cells were added in.
std::string listed(const CellSet& s) {
  std::string out;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (s.has(c, r)) out += "(" + std::to_string(c) + "," + std::to_string(r) + ")";
  return out;
}

// Each axis picks its own way round, and the two ends count as part of the span. From column 1 to
// 14 is 13 steps direct and 3 across the edge, so with wrap the span starts at 14 and is 4 columns
// wide. A wrapped span keeps its start inside the grid and runs past 15, and swapping the two
// cells gives the same span.
TEST(Tools, SpanBetweenTwoCellsGoesTheShorterWayOnlyWithWrap) {
  const struct {
    GridCell a, b;
    bool wrap;
    CellSpan want;
  } cases[] = {
      {{2, 3}, {5, 7}, false, {2, 3, 4, 5}},
      {{5, 7}, {2, 3}, false, {2, 3, 4, 5}},
      {{6, 6}, {6, 6}, true, {6, 6, 1, 1}},
      {{1, 0}, {14, 0}, false, {1, 0, 14, 1}},
      {{1, 0}, {14, 0}, true, {14, 0, 4, 1}},  // 14, 15, 0, 1
      {{14, 0}, {1, 0}, true, {14, 0, 4, 1}},
      {{0, 0}, {8, 8}, true, {0, 0, 9, 9}},   // 8 apart both ways: the direct way
      {{8, 8}, {0, 0}, true, {0, 0, 9, 9}},
      {{0, 0}, {9, 0}, true, {9, 0, 8, 1}},   // 9 one way, 7 the other
      {{15, 15}, {0, 0}, true, {15, 15, 2, 2}},
      {{15, 15}, {0, 0}, false, {0, 0, 16, 16}},
      {{3, 0}, {3, 15}, true, {3, 15, 1, 2}},
  };
  for (const auto& c : cases) {
    const CellSpan got = spanBetween(c.a, c.b, c.wrap);
    EXPECT_EQ(got, c.want) << "(" << c.a.col << "," << c.a.row << ") to (" << c.b.col << ","
                           << c.b.row << ") wrap " << c.wrap << ": got " << got.left << ","
                           << got.top << " " << got.columns << "x" << got.rows;
  }
}

// The length of a path is the longer axis's distance plus one, after each axis has taken its
// shorter way. From (0,0) to (8,9) with wrap the columns tie at 8 and go direct, the rows go 7
// across the edge instead of 9, so the path has 8 + 1 = 9 cells.
TEST(Tools, LinesAreEightConnectedOneCellAStepAlongTheLongerAxis) {
  const struct {
    GridCell from, to;
    bool wrap;
    std::vector<GridCell> want;  // empty: only the count and the ends are checked
    int count;
  } cases[] = {
      {{0, 0}, {15, 15}, false, {}, 16},
      {{15, 15}, {0, 0}, false, {}, 16},
      {{0, 0}, {15, 0}, false, {}, 16},
      {{0, 15}, {15, 0}, false, {}, 16},
      {{4, 4}, {4, 4}, false, {{4, 4}}, 1},
      {{0, 0}, {3, 1}, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}, 4},
      {{3, 1}, {0, 0}, false, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}, 4},
      {{2, 2}, {2, 6}, false, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}, 5},
      {{14, 2}, {1, 2}, false, {}, 14},
      {{14, 2}, {1, 2}, true, {{14, 2}, {15, 2}, {0, 2}, {1, 2}}, 4},
      {{1, 1}, {14, 14}, true, {{1, 1}, {0, 0}, {15, 15}, {14, 14}}, 4},
      {{0, 0}, {8, 8}, true, {}, 9},  // a tie: the direct way
      {{0, 0}, {8, 9}, true, {}, 9},  // across the top edge for the rows only
      {{5, 0}, {5, 15}, true, {{5, 0}, {5, 15}}, 2},
  };
  // The path is ordered: it starts at the first cell given and ends at the second, and so a line
  // drawn the other way is expected as the same cells reversed.
  for (const auto& c : cases) {
    const std::vector<GridCell> path = linePath(c.from, c.to, c.wrap);
    const std::string what = "(" + std::to_string(c.from.col) + "," + std::to_string(c.from.row) +
                             ") to (" + std::to_string(c.to.col) + "," + std::to_string(c.to.row) +
                             ") wrap " + std::to_string(c.wrap);
    // An assertion that ends the test, since front() and back() on an empty path would be
    // undefined; every count in the table is at least 1.
    ASSERT_EQ(static_cast<int>(path.size()), c.count) << what;
    EXPECT_EQ(path.front(), c.from) << what;
    EXPECT_EQ(path.back(), c.to) << what;
    if (!c.want.empty()) {
          EXPECT_EQ(path, c.want) << what;
        }
    // Starts at 1 because each cell is compared with the one before it; a path of one cell has no
    // step to check.
    for (size_t i = 1; i < path.size(); ++i) {
      // Neighbours, the 8 around, across an edge only with wrap.
      int dc = std::abs(path[i].col - path[i - 1].col);
      int dr = std::abs(path[i].row - path[i - 1].row);
      if (c.wrap) {
        // The distance round the edge: columns 15 and 0 differ by 15, and min(15, 16 - 15) makes
        // them neighbours. Without wrap the 15 stands and such a jump fails.
        dc = std::min(dc, 16 - dc);
        dr = std::min(dr, 16 - dr);
      }
      // The sum must be above 0 so that a path that stays on a cell for two steps fails too.
      EXPECT_TRUE(dc <= 1 && dr <= 1 && dc + dr > 0) << what << " step " << i;
    }
    // A set holds a cell once, so its count equals the length of the path only if the line never
    // comes back to a cell.
    EXPECT_EQ(lineCells(c.from, c.to, c.wrap).count(), c.count) << what << ": each cell once";
  }
  // The 16 cells of the diagonal are exactly (i, i).
  CellSet diagonal;
  for (int i = 0; i < 16; ++i) diagonal.add(i, i);
  EXPECT_EQ(lineCells({0, 0}, {15, 15}, false), diagonal);
}

// An outline at least two cells wide and high has 2 x (columns + rows) - 4 cells: 4 x 5 gives 14,
// 16 x 16 gives 60. A single column or row is all outline, so 1 x 16 gives 16. Spans past the edge
// keep those counts, with their cells taken modulo 16.
TEST(Tools, RectanglesOutlinedOrFilled) {
  const struct {
    CellSpan span;
    bool filled;
    int count;
    CellSet some;  // cells that must be in it
    CellSet none;  // cells that must not
  } cases[] = {
      {{2, 3, 4, 5}, false, 14, cellsOf({{2, 3}, {5, 3}, {2, 7}, {5, 7}, {3, 3}, {2, 5}}),
       cellsOf({{3, 4}, {4, 6}, {1, 3}, {6, 3}})},
      {{2, 3, 4, 5}, true, 20, cellsOf({{3, 4}, {4, 6}}), cellsOf({{1, 3}, {6, 7}, {2, 8}})},
      {{5, 0, 1, 16}, false, 16, cellsOf({{5, 0}, {5, 8}, {5, 15}}), cellsOf({{4, 0}, {6, 0}})},
      {{0, 0, 16, 16}, false, 60, cellsOf({{0, 0}, {15, 15}, {0, 9}}), cellsOf({{1, 1}, {14, 14}})},
      {{0, 0, 16, 16}, true, 256, {}, {}},
      {{7, 7, 1, 1}, false, 1, cellsOf({{7, 7}}), {}},
      // Past the edges: from column 14 round to 1, row 15 round to 0.
      {{14, 15, 4, 2}, false, 8, cellsOf({{14, 15}, {15, 0}, {0, 15}, {1, 0}}),
       cellsOf({{13, 15}, {2, 0}, {14, 1}})},
      {{14, 14, 4, 4}, false, 12, cellsOf({{14, 14}, {1, 1}, {15, 1}}),
       cellsOf({{15, 15}, {0, 0}, {15, 0}, {0, 15}})},
  };
  for (const auto& c : cases) {
    const CellSet got = rectangleCells(c.span, c.filled);
    const std::string what = std::to_string(c.span.left) + "," + std::to_string(c.span.top) + " " +
                             std::to_string(c.span.columns) + "x" + std::to_string(c.span.rows) +
                             (c.filled ? " filled" : " outline") + ": " + listed(got);
    EXPECT_EQ(got.count(), c.count) << what;
    // The count and the samples work together: the samples pin where the rectangle lies, the count
    // rules out extra or lost cells elsewhere. An empty sample set checks nothing.
    for (int col = 0; col < 16; ++col) {
      for (int row = 0; row < 16; ++row) {
        if (c.some.has(col, row)) {
          EXPECT_TRUE(got.has(col, row)) << what;
        }
        if (c.none.has(col, row)) {
          EXPECT_FALSE(got.has(col, row)) << what;
        }
      }
    }
  }
}

// A pattern with cells of colour `colour` (style 1) at the given cells.
Pattern walls(std::initializer_list<GridCell> cells, int16_t colour = 4, int16_t style = 1) {
  // Cells not listed keep the values of a default Pattern, the background that the region tests
  // fill. Both arrays are indexed by column first, then row.
  Pattern p;
  for (const GridCell& c : cells) {
    p.place[c.col][c.row] = colour;
    p.placestyle[c.col][c.row] = style;
  }
  return p;
}

// A wall from top to bottom. It parts the grid in two without wrap, but with wrap the two sides
// meet across the left and right edges: for column 8 that is 128 cells on the left, or 256 - 16 =
// 240 round it.
Pattern column(int col) {
  Pattern p;
  for (int r = 0; r < 16; ++r) {
    p.place[col][r] = 4;
    p.placestyle[col][r] = 1;
  }
  return p;
}

// The same wall lying down, to test the top and bottom edges: row 4 leaves 4 x 16 = 64 cells above
// it, and 240 when the region may go round.
Pattern row(int r) {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    p.place[c][r] = 4;
    p.placestyle[c][r] = 1;
  }
  return p;
}

// Cells join through their sides only, and with wrap through the sides across the edges as well.
// So the four corner cells form one region with wrap, (0,0) reaching (15,15) by way of (15,0) or
// (0,15), while without it each stands alone.
TEST(Tools, TheBucketsRegionIsFourConnectedOfOneColourAndStyle) {
  // The cell below (5,5) gets the same colour but not the style, so style alone must keep the two
  // apart.
  Pattern sameColourOtherStyle = walls({{5, 5}}, 2, 1);
  sameColourOtherStyle.place[5][6] = 2;  // colour 2, style 0
  // Eight cells round (4,3). The fill from outside therefore gets 256 - 8 - 1 = 247, and the fill
  // from the centre just that one cell.
  Pattern ring = walls({{3, 2}, {4, 2}, {5, 2}, {3, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}});
  const struct {
    const char* name;
    Pattern pattern;
    GridCell at;
    bool wrap;
    int count;
    CellSet some, none;
  } cases[] = {
      {"empty", Pattern{}, {3, 3}, false, 256, {}, {}},
      {"empty with wrap", Pattern{}, {3, 3}, true, 256, {}, {}},
      {"left of a wall", column(8), {0, 0}, false, 128, cellsOf({{7, 15}}), cellsOf({{9, 0}})},
      {"round a wall", column(8), {0, 0}, true, 240, cellsOf({{9, 0}, {15, 15}}), cellsOf({{8, 3}})},
      {"the wall itself", column(8), {8, 4}, false, 16, cellsOf({{8, 0}, {8, 15}}), {}},
      {"above a row", row(4), {0, 0}, false, 64, cellsOf({{15, 3}}), cellsOf({{0, 5}})},
      {"round a row", row(4), {0, 0}, true, 240, cellsOf({{0, 5}, {15, 15}}), cellsOf({{0, 4}})},
      {"corners do not join", walls({{5, 5}, {6, 6}}, 2), {5, 5}, false, 1, {}, cellsOf({{6, 6}})},
      {"colour and style both", sameColourOtherStyle, {5, 5}, false, 1, {}, cellsOf({{5, 6}})},
      {"inside a ring", ring, {4, 3}, false, 1, cellsOf({{4, 3}}), {}},
      {"outside a ring", ring, {0, 0}, false, 247, cellsOf({{15, 15}}), cellsOf({{4, 3}, {3, 3}})},
      {"the ring", ring, {3, 2}, true, 8, cellsOf({{5, 4}}), cellsOf({{4, 3}})},
      {"a corner cell across both edges", walls({{0, 0}, {15, 0}, {0, 15}, {15, 15}}), {0, 0}, true,
       4, cellsOf({{15, 15}}), {}},
      {"a corner cell without wrap", walls({{0, 0}, {15, 0}, {0, 15}, {15, 15}}), {0, 0}, false,
       1, {}, cellsOf({{15, 0}})},
  };
  for (const auto& c : cases) {
    const CellSet got = regionCells(c.pattern, c.at, c.wrap);
    EXPECT_EQ(got.count(), c.count) << c.name << ": " << listed(got);
    // The cell clicked belongs to its own region in every case, even when nothing next to it
    // matches.
    EXPECT_TRUE(got.has(c.at.col, c.at.row)) << c.name;
    for (int col = 0; col < 16; ++col) {
      for (int r = 0; r < 16; ++r) {
        if (c.some.has(col, r)) {
          EXPECT_TRUE(got.has(col, r)) << c.name;
        }
        if (c.none.has(col, r)) {
          EXPECT_FALSE(got.has(col, r)) << c.name;
        }
      }
    }
  }
}

// An image lies at 15 minus the column, 15 minus the row, or both: (2,3) gives (13,3), (2,12) and
// (13,12).
TEST(Tools, MirrorImagesAndPaintingWithThem) {
  const struct {
    Mirror mirror;
    CellSet want;
  } cases[] = {
      {Mirror::Off, cellsOf({{2, 3}})},
      {Mirror::LeftRight, cellsOf({{2, 3}, {13, 3}})},
      {Mirror::TopBottom, cellsOf({{2, 3}, {2, 12}})},
      {Mirror::Both, cellsOf({{2, 3}, {13, 3}, {2, 12}, {13, 12}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mirrored(cellsOf({{2, 3}}), c.mirror), c.want) << static_cast<int>(c.mirror);
    const MirrorImages images = mirrorImages({2, 3}, c.mirror);
    // mirrored() returns the cell with its images, mirrorImages() the images alone, hence one
    // fewer; with the mirror off that is none.
    EXPECT_EQ(images.count, c.want.count() - 1) << "the images, the cell itself not among them";
    for (int i = 0; i < images.count; ++i) {
      EXPECT_TRUE(c.want.has(images.cells[i].col, images.cells[i].row));
      EXPECT_FALSE(images.cells[i] == (GridCell{2, 3}));
    }
    // Painted: those cells take the paint, every other stays as it was.
    const Pattern before = numbered();
    // Paint is colour first, then style: 5 goes to place and 2 to placestyle. The rest is compared
    // with the pattern from before, so a stray write shows up.
    const Pattern after = painted(before, cellsOf({{2, 3}}), {5, 2}, c.mirror);
    for (int col = 0; col < 16; ++col) {
      for (int r = 0; r < 16; ++r) {
        const bool in = c.want.has(col, r);
        EXPECT_EQ(after.place[col][r], in ? 5 : before.place[col][r]) << col << "," << r;
        EXPECT_EQ(after.placestyle[col][r], in ? 2 : before.placestyle[col][r]) << col << "," << r;
      }
    }
  }
  // The middle columns 7 and 8 are each other's images; a line across the middle is
  // its own image under left-right.
  const CellSet across = lineCells({0, 5}, {15, 5}, false);
  EXPECT_EQ(mirrored(across, Mirror::LeftRight), across);
  // Row 5 is full, so its left-right image adds nothing, and top-bottom adds row 15 - 5 = 10: two
  // rows of 16.
  EXPECT_EQ(mirrored(across, Mirror::Both).count(), 32);
}

TEST(Tools, CopyAndPasteClipAtTheEdgesOrWrapRound) {
  const Pattern p = numbered();
  // A copy across the edges takes the cells round them, in order from the top-left.
  const Clipboard clip = copied(p, {14, 14, 4, 3});
  // The clipboard stores its cells from (0,0) on, whatever place they came from. Its column 2 is
  // column (14 + 2) mod 16 = 0 of the pattern, its column 3 is column 1.
  EXPECT_EQ(clip.columns, 4);
  EXPECT_EQ(clip.rows, 3);
  EXPECT_EQ(clip.cells.place[0][0], p.place[14][14]);
  EXPECT_EQ(clip.cells.place[1][1], p.place[15][15]);
  EXPECT_EQ(clip.cells.place[2][2], p.place[0][0]);
  EXPECT_EQ(clip.cells.placestyle[3][0], p.placestyle[1][14]);

  const Clipboard three = copied(p, {2, 2, 3, 3});
  struct Put {
    GridCell at;
    int col, row;  // a clipboard cell, and where it must land (none: -1)
    int wantCol, wantRow;
  };
  const struct {
    const char* name;
    GridCell at;
    bool wrap;
    Mirror mirror;
    // Past the corner at (14,14) only 2 x 2 of the 3 x 3 cells land on the grid without wrap,
    // which makes 4. A mirror doubles the 9 to 18, both ways make 36, as the images here do not
    // meet the paste.
    int changed;  // cells that differ from the pattern pasted on
    std::vector<Put> puts;
  } cases[] = {
      {"inside", {6, 6}, false, Mirror::Off, 9, {{{}, 0, 0, 6, 6}, {{}, 2, 2, 8, 8}}},
      {"on itself", {2, 2}, false, Mirror::Off, 0, {}},
      {"past the corner", {14, 14}, false, Mirror::Off, 4, {{{}, 1, 1, 15, 15}}},
      {"round the corner", {14, 14}, true, Mirror::Off, 9, {{{}, 2, 2, 0, 0}, {{}, 2, 0, 0, 14}}},
      {"mirrored left-right", {0, 6}, false, Mirror::LeftRight, 18,
       {{{}, 0, 0, 0, 6}, {{}, 0, 0, 15, 6}, {{}, 2, 1, 13, 7}}},
      {"mirrored both ways", {0, 0}, false, Mirror::Both, 36,
       {{{}, 0, 0, 15, 15}, {{}, 2, 0, 13, 15}, {{}, 1, 2, 1, 2}}},
  };
  // The counts hold only while every pasted cell differs in colour or style from the one it
  // covers, so they depend on the values numbered() gives as well as on the paste.
  for (const auto& c : cases) {
    const Pattern got = pasted(p, three, c.at, c.wrap, c.mirror);
    int changed = 0;
    // A cell that differs in both colour and style still counts once, since the condition as a
    // whole adds 0 or 1.
    for (int col = 0; col < 16; ++col)
      for (int r = 0; r < 16; ++r)
        changed += got.place[col][r] != p.place[col][r] || got.placestyle[col][r] != p.placestyle[col][r];
    EXPECT_EQ(changed, c.changed) << c.name;
    for (const Put& put : c.puts) {
      EXPECT_EQ(got.place[put.wantCol][put.wantRow], three.cells.place[put.col][put.row])
          << c.name << ": clipboard " << put.col << "," << put.row;
      EXPECT_EQ(got.placestyle[put.wantCol][put.wantRow], three.cells.placestyle[put.col][put.row])
          << c.name;
    }
  }
  // Where a paste's own cells meet its images, its own win: a whole row pasted with
  // left-right mirror is the row as copied.
  const Clipboard wide = copied(p, {0, 3, 16, 1});
  // Every cell of this row is both a pasted cell and the image of another. If the images won,
  // column 0 would show what was copied from column 15.
  const Pattern row = pasted(Pattern{}, wide, {0, 0}, false, Mirror::LeftRight);
  for (int col = 0; col < 16; ++col) EXPECT_EQ(row.place[col][0], p.place[col][3]) << col;
  // An empty clipboard puts nothing.
  EXPECT_EQ(pasted(p, Clipboard{}, {3, 3}, true, Mirror::Both), p);
}

}  // namespace
}  // namespace patedit
