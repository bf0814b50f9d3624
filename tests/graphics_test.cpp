// The BGI operations on the 640x400 surface, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "graphics.h"
#include "headless.h"

namespace patedit {
namespace {

// Draws bars, lines, a rectangle and a text arrow through a Graphics, then reads the surface back
// with pixel() and compares it with values worked out in the tests. The fixture enters graphics
// mode before each test, so each begins on its own fresh surface. Checks near a shape give exact
// positions, while count() scans the whole screen, so an exact total also rules out stray pixels
// elsewhere. The start-up test does without the fixture, because it needs a display that fails to
// open.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t gd = 0, gm = -1;
    g.initgraph(&gd, &gm, "");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without
    // graphics mode.
    ASSERT_TRUE(g.installed());
  }
  int count(uint8_t colour) const {
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) n += g.pixel(x, y) == colour;
    return n;
  }
  // Must stay declared before g: members are initialised in declaration order, and g is
  // constructed from display.
  Headless display;
  Graphics g{display};
};

TEST_F(GraphicsTest, BarFillsEdgesInclusiveAndNothingOutside) {
  g.setfillstyle(1, 4);
  g.bar(10, 20, 13, 22);
  for (int y = 19; y <= 23; ++y) {
    for (int x = 9; x <= 14; ++x) {
      const bool inside = x >= 10 && x <= 13 && y >= 20 && y <= 22;
      EXPECT_EQ(g.pixel(x, y), inside ? 4 : 0) << x << "," << y;
    }
  }
  // Columns 10 to 13 by rows 20 to 22 make 12 pixels; the loop above looks only one pixel beyond
  // the bar.
  EXPECT_EQ(count(4), 4 * 3);
}

TEST_F(GraphicsTest, NarrowAndOddBarsShowTheirStyleAtEveryColumn) {
  // Rows are filled eight pixels at a time: every width from 1 to 17 at every column
  // of the period, in every style, over a screen of another colour.
  for (int style = 0; style < 12; ++style) {
    for (int width = 1; width <= 17; ++width) {
      // 40 is a multiple of 8, so 40 to 47 gives every starting phase; the widest bar ends at 47 +
      // 16 = 63, well inside the strip that is checked.
      for (int left = 40; left < 48; ++left) {
        // Repainting in colour 6 wipes the previous bar and shows that a pattern's clear bits are
        // written as 0 rather than left as they were.
        g.setfillstyle(1, 6);
        g.bar(30, 60, 80, 61);
        g.setfillstyle(style, 11);
        g.bar(left, 60, left + width - 1, 61);
        for (int y = 60; y <= 61; ++y) {
          for (int x = 30; x <= 80; ++x) {
            const bool inside = x >= left && x < left + width;
            // The top bit is the leftmost column of the period: x = 40 reads bit 7 and x = 47
            // reads bit 0.
            const int want = !inside ? 6 : (kFillPatterns[style][y % 8] >> (7 - x % 8)) & 1 ? 11 : 0;
            ASSERT_EQ(g.pixel(x, y), want)
                << "style " << style << " width " << width << " left " << left << " at " << x;
          }
        }
      }
    }
  }
}

TEST_F(GraphicsTest, EveryStyleIsAnchoredToTheScreen) {
  // Two bars side by side show the same bitmap as one bar over both: no seam.
  for (int style = 0; style < 12; ++style) {
    g.setfillstyle(style, 9);
    // The bars meet between x = 12 and 13, inside a period of eight, so a pattern started at each
    // bar's own left edge would show a seam.
    g.bar(3, 5, 12, 17);
    g.bar(13, 5, 30, 17);
    for (int y = 5; y <= 17; ++y) {
      for (int x = 3; x <= 30; ++x) {
        const int bit = (kFillPatterns[style][y % 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(g.pixel(x, y), bit ? 9 : 0) << "style " << style << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(GraphicsTest, RefusedStyleKeepsLastAcceptedPatternAndColour) {
  g.setfillstyle(3, 2);
  for (int refused : {12, -1, 13, 32767}) {
    g.setfillstyle(refused, 14);
    EXPECT_EQ(g.graphresult(), -11);
  }
  g.bar(0, 0, 7, 7);
  // Style 3 in colour 2 gives a diagonal, from x = 7 in row 0 to x = 0 in row 7; colour 14 must
  // not appear.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(g.pixel(x, y), x == 7 - y ? 2 : 0);
}

TEST_F(GraphicsTest, ClippingKeepsEverythingOnScreen) {
  g.setfillstyle(1, 5);
  g.bar(-10, -10, 700, 500);
  EXPECT_EQ(count(5), kScreenWidth * kScreenHeight);
  g.cleardevice();
  EXPECT_EQ(count(0), kScreenWidth * kScreenHeight);
  g.setcolor(7);
  g.line(-5, 3, 5, 3);
  g.line(635, 399, 645, 399);
  // Clipping leaves x = 0 to 5 of the first line and 635 to 639 of the second.
  EXPECT_EQ(count(7), 6 + 5);
  EXPECT_EQ(g.pixel(0, 3), 7);
  EXPECT_EQ(g.pixel(639, 399), 7);
}

TEST_F(GraphicsTest, LinesIncludeBothEndsAndRectangleIsItsFourEdges) {
  g.setcolor(15);
  g.line(128, 7, 512, 7);
  g.line(128, 7, 128, 392);
  EXPECT_EQ(g.pixel(512, 7), 15);
  EXPECT_EQ(g.pixel(513, 7), 0);
  EXPECT_EQ(g.pixel(128, 392), 15);
  EXPECT_EQ(g.pixel(128, 393), 0);
  // The lines share the corner (128, 7), which is counted once.
  EXPECT_EQ(count(15), 385 + 386 - 1);
  g.cleardevice();
  g.setcolor(3);
  g.rectangle(10, 200, 110, 300);
  // The two sides count 99 each because their corners already belong to the 101-pixel top and
  // bottom edges.
  EXPECT_EQ(count(3), 2 * 101 + 2 * 99);
  EXPECT_EQ(g.pixel(110, 300), 3);
  EXPECT_EQ(g.pixel(60, 250), 0);
}

// Level and upright lines set exactly the screen's pixels between their ends, either
// way round, however far off the screen they reach.
TEST_F(GraphicsTest, LevelAndUprightLinesSetThePixelsBetweenTheirEnds) {
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{5, 9, 20, 9},   {20, 9, 5, 9},        {-30, 0, 4, 0},   {630, 399, 700, 399},
               {7, 3, 7, 30},   {7, 30, 7, 3},        {639, -5, 639, 2}, {0, 390, 0, 500},
               {-9, 50, -1, 50}, {100, 400, 100, 420}, {-99, -3, 900, -3}, {3, 3, 3, 3}};
  for (const auto& k : cases) {
    g.cleardevice();
    g.setcolor(9);
    g.line(k.x1, k.y1, k.x2, k.y2);
    int off = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        // Each case is level or upright, so the box spanned by its ends is the line itself,
        // whichever end comes first.
        const bool on = x >= std::min(k.x1, k.x2) && x <= std::max(k.x1, k.x2) &&
                        y >= std::min(k.y1, k.y2) && y <= std::max(k.y1, k.y2);
        // Mismatches are summed so that a bad line gives one failure instead of one for each
        // pixel.
        off += g.pixel(x, y) != (on ? 9 : 0);
      }
    }
    EXPECT_EQ(off, 0) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
  }
}

TEST_F(GraphicsTest, ColoursKeepTheirLowEightBits) {
  g.setcolor(0x113);
  g.line(0, 0, 0, 0);
  EXPECT_EQ(g.pixel(0, 0), 0x13);
}

TEST_F(GraphicsTest, ArrowStaysInItsBoxAndSetsOnlyItsOwnPixels) {
  g.setfillstyle(9, 6);
  g.bar(100, 100, 140, 140);
  // A second surface with the same bar but no arrow: wherever the two differ, the arrow has drawn.
  Graphics plain{display};
  int16_t gd = 0, gm = 0;
  plain.initgraph(&gd, &gm, "");
  plain.setfillstyle(9, 6);
  plain.bar(100, 100, 140, 140);
  g.setcolor(15);
  g.outtextxy(110, 110, "\x81\xa9");
  int set = 0, leftmost = 99, rightmost = -1;
  for (int y = 90; y < 150; ++y) {
    for (int x = 90; x < 150; ++x) {
      if (g.pixel(x, y) == plain.pixel(x, y)) continue;
      ASSERT_EQ(g.pixel(x, y), 15);
      ASSERT_GE(x, 110);
      ASSERT_LT(x, 110 + 17);
      ASSERT_GE(y, 110);
      ASSERT_LT(y, 110 + 16);
      leftmost = std::min(leftmost, x - 110);
      rightmost = std::max(rightmost, x - 110);
      ++set;
    }
  }
  EXPECT_GT(set, 10);
  // A span above 8 cannot come from a glyph only eight pixels wide.
  EXPECT_GT(rightmost - leftmost, 8) << "the arrow is full width";
}

TEST(GraphicsStartUp, DrawingWithoutGraphicsModeWritesTheBgiError) {
  Headless display({}, /*canOpen=*/false);
  std::FILE* out = std::tmpfile();
  Graphics g{display, out};
  int16_t gd = 0, gm = 0;
  g.initgraph(&gd, &gm, "");
  EXPECT_FALSE(g.installed());
  g.setcolor(3);  // setting colours draws nothing
  EXPECT_THROW(g.cleardevice(), GraphicsNotInitialized);
  // A stream just written must be repositioned before it is read.
  std::rewind(out);
  char buf[128] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  // Comparing the whole output also shows that initgraph and setcolor wrote nothing of their own.
  EXPECT_EQ(std::string(buf, n), "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
  std::fclose(out);
}

}  // namespace
}  // namespace patedit
