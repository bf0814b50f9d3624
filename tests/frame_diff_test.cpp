// The frame diff: which bands are composed again, and which rectangles of the frame
// differ from the one before, read from frames built here.
#include "frame_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compose.h"
#include "headless.h"

namespace patedit {

void PrintTo(const Area& a, std::ostream* os) {
  *os << "{" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << "}";
}

namespace {

constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

struct BandCase {
  const char* name;
  std::vector<std::pair<int, int>> changed;  // pixels that differ, as (x, y)
  int band;
  std::vector<Area> areas;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class DiffBand : public testing::TestWithParam<BandCase> {};

TEST_P(DiffBand, GivesTheRectangles) {
  const BandCase& c = GetParam();
  const std::vector<uint8_t> before(kPixels, 1);
  std::vector<uint8_t> now = before;
  for (const auto& [x, y] : c.changed) now[static_cast<size_t>(y * kScreenWidth + x)] = 9;
  std::vector<Area> areas;
  diffBand(before.data(), now.data(), c.band, areas);
  EXPECT_EQ(areas, c.areas);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DiffBand,
    testing::Values(
        BandCase{"Unchanged", {}, 0, {}},
        BandCase{"OnePixelAtTheTopLeft", {{0, 0}}, 0, {{0, 0, 8, 1}}},
        BandCase{"OnePixelAtTheBottomRight", {{639, 399}}, 24, {{632, 399, 8, 1}}},
        BandCase{"BothSidesOfAGroupEdge", {{7, 3}, {8, 3}}, 0, {{0, 3, 16, 1}}},
        BandCase{"FirstToLastRowOfAGroup", {{10, 18}, {12, 25}}, 1, {{8, 18, 8, 8}}},
        BandCase{"TopAndBottomRowsOfABand", {{100, 32}, {100, 47}}, 2, {{96, 32, 8, 16}}},
        // Two unchanged groups between changed ones still merge; three do not.
        BandCase{"GapOfTwoGroupsMerges", {{0, 0}, {24, 5}}, 0, {{0, 0, 32, 6}}},
        BandCase{"GapOfThreeGroupsSplits", {{0, 0}, {32, 5}}, 0, {{0, 0, 8, 1}, {32, 5, 8, 1}}},
        BandCase{"MergesAlongAChain", {{0, 1}, {24, 2}, {48, 3}}, 0, {{0, 1, 56, 3}}},
        BandCase{"AChainThenAGap",
                 {{0, 1}, {24, 2}, {56, 3}},
                 0,
                 {{0, 1, 32, 2}, {56, 3, 8, 1}}},
        BandCase{"MergesUpToTheRightEdge", {{608, 60}, {639, 50}}, 3, {{608, 50, 32, 11}}},
        // Another band's pixels are not this band's.
        BandCase{"PixelJustBelowTheBand", {{0, 16}}, 0, {}},
        BandCase{"PixelJustAboveTheBand", {{0, 15}}, 1, {}},
        BandCase{"EveryPixelOfTheBand",
                 [] {
                   std::vector<std::pair<int, int>> all;
                   for (int y = 48; y < 64; ++y) {
                     for (int x = 0; x < kScreenWidth; ++x) all.emplace_back(x, y);
                   }
                   return all;
                 }(),
                 3,
                 {{0, 48, 640, 16}}}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// Two layers on a headless screen, and the frame they compose to.
struct Layers {
  Headless display;
  Graphics graphics{display};
  TextLayer text;

  Layers() {
    int16_t gd = 0;
    int16_t gm = 0;
    graphics.initgraph(&gd, &gm, "");
  }
  void dot(int x, int y, int colour) {
    graphics.setcolor(colour);
    graphics.line(x, y, x, y);
  }
  std::vector<uint8_t> composed() const {
    std::vector<uint8_t> out(kPixels);
    font::Glyphs glyphs;
    compose(graphics, text, glyphs, out.data());
    return out;
  }
};

std::vector<uint8_t> frameOf(const FrameDiff& diff) {
  return {diff.frame(), diff.frame() + kPixels};
}

std::vector<int> bandsOf(const FrameDiff& diff) {
  std::vector<int> bands;
  for (int b = 0; b < kBands; ++b) {
    if (diff.bands()[static_cast<size_t>(b)]) bands.push_back(b);
  }
  return bands;
}

TEST(FrameDiff, FirstUpdateIsTheWholeScreen) {
  Layers l;
  l.dot(3, 5, 4);
  l.text.write("A");
  FrameDiff diff;
  EXPECT_EQ(diff.update(l.graphics, l.text), (std::vector<Area>{{0, 0, 640, 400}}));
  EXPECT_EQ(bandsOf(diff).size(), static_cast<size_t>(kBands));
  EXPECT_EQ(frameOf(diff), l.composed());
  // Nothing changed since: nothing composed, nothing to present.
  EXPECT_TRUE(diff.update(l.graphics, l.text).empty());
  EXPECT_TRUE(bandsOf(diff).empty());
  // Forgotten, the frame is presented whole again.
  diff.forget();
  EXPECT_EQ(diff.update(l.graphics, l.text), (std::vector<Area>{{0, 0, 640, 400}}));
}

// A frame assumed shown (a page's picture of the starting screen): the first update
// gives only where the layers differ from it, whatever the frame shown held before.
TEST(FrameDiff, AnAssumedFrameGivesOnlyWhereItDiffers) {
  Layers l;
  l.dot(3, 5, 4);
  l.text.write("A");
  const std::vector<uint8_t> right = l.composed();
  FrameDiff diff;
  diff.assumeShown(right.data());
  EXPECT_TRUE(diff.update(l.graphics, l.text).empty());
  EXPECT_EQ(frameOf(diff), right);

  std::vector<uint8_t> wrong = right;
  wrong[static_cast<size_t>(399 * kScreenWidth + 639)] = 0xFF;  // a pixel of no colour
  wrong[static_cast<size_t>(5 * kScreenWidth + 3)] = 9;
  diff.update(l.graphics, l.text);  // after other updates, too
  diff.assumeShown(wrong.data());
  EXPECT_EQ(diff.update(l.graphics, l.text),
            (std::vector<Area>{{0, 5, kDiffGroup, 1}, {632, 399, kDiffGroup, 1}}));
  EXPECT_EQ(frameOf(diff), right);
  EXPECT_TRUE(diff.update(l.graphics, l.text).empty());
}

// One pixel drawn in each band in turn: that band alone is composed, and the pixel's
// group presented; at each band's first row, its last row and between.
class EveryBand : public testing::TestWithParam<int> {};

TEST_P(EveryBand, ComposesAndPresentsTheChangedBand) {
  const int band = GetParam();
  Layers l;
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  for (const int row : {0, 7, kBandHeight - 1}) {
    const int y = band * kBandHeight + row;
    const int x = (band * 37 + row * 11) % kScreenWidth;
    l.dot(x, y, 2 + row % 13);
    EXPECT_EQ(diff.update(l.graphics, l.text),
              (std::vector<Area>{{x / kDiffGroup * kDiffGroup, y, kDiffGroup, 1}}))
        << "row " << row;
    EXPECT_EQ(bandsOf(diff), std::vector<int>{band});
    EXPECT_EQ(frameOf(diff), l.composed());
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, EveryBand, testing::Range(0, kBands));

TEST(FrameDiff, ChangedTextComposesItsRow) {
  Layers l;
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  l.text.gotoxy(11, 25);  // columns 80-87, the last band
  l.text.write("A");
  const std::vector<Area> areas = diff.update(l.graphics, l.text);
  EXPECT_EQ(bandsOf(diff), std::vector<int>{24});
  ASSERT_EQ(areas.size(), 1U);
  EXPECT_EQ(areas[0].x, 80);
  EXPECT_EQ(areas[0].w, 8);
  EXPECT_GE(areas[0].y, 384);
  EXPECT_EQ(frameOf(diff), l.composed());
  // The same character written again composes nothing and presents nothing.
  l.text.gotoxy(1, 3);
  l.text.write("A");
  diff.update(l.graphics, l.text);
  l.text.gotoxy(1, 3);
  l.text.write("A");
  EXPECT_TRUE(diff.update(l.graphics, l.text).empty());
  EXPECT_TRUE(bandsOf(diff).empty());
}

TEST(FrameDiff, MovedCursorComposesBothRows) {
  Layers l;
  l.text.showCursor(true);
  l.text.gotoxy(5, 4);
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  l.text.gotoxy(9, 8);
  const std::vector<Area> areas = diff.update(l.graphics, l.text);
  EXPECT_EQ(bandsOf(diff), (std::vector<int>{3, 7}));
  ASSERT_EQ(areas.size(), 2U);
  EXPECT_EQ(areas[0].x, 32);
  EXPECT_EQ(areas[0].y / kBandHeight, 3);
  EXPECT_EQ(areas[1].x, 64);
  EXPECT_EQ(areas[1].y / kBandHeight, 7);
  EXPECT_EQ(frameOf(diff), l.composed());
  // Hidden, its row alone again.
  l.text.showCursor(false);
  diff.update(l.graphics, l.text);
  EXPECT_EQ(bandsOf(diff), std::vector<int>{7});
  EXPECT_EQ(frameOf(diff), l.composed());
}

// Seeded random dots and text: after every update the frame is the composed screen,
// every pixel that changed lies in a rectangle, and no rectangle leaves its band or
// holds an unchanged group at either end.
TEST(FrameDiff, RandomChangesAreAllPresented) {
  std::mt19937 random(20261220);
  Layers l;
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  std::vector<uint8_t> before = frameOf(diff);
  for (int step = 0; step < 300; ++step) {
    const int dots = static_cast<int>(random() % 6);
    for (int i = 0; i < dots; ++i) {
      l.dot(static_cast<int>(random() % kScreenWidth), static_cast<int>(random() % kScreenHeight),
            static_cast<int>(random() % 16));
    }
    if (random() % 4 == 0) {
      l.text.gotoxy(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1);
      l.text.write(random() % 2 ? "x" : " ");
    }
    const std::vector<Area> areas = diff.update(l.graphics, l.text);
    const std::vector<uint8_t> now = frameOf(diff);
    ASSERT_EQ(now, l.composed()) << "step " << step;
    std::vector<bool> covered(kPixels);
    for (const Area& a : areas) {
      ASSERT_EQ(a.y / kBandHeight, (a.y + a.h - 1) / kBandHeight) << "step " << step;
      for (int y = a.y; y < a.y + a.h; ++y) {
        for (int x = a.x; x < a.x + a.w; ++x) covered[static_cast<size_t>(y * kScreenWidth + x)] = true;
      }
      const auto groupChanged = [&](int gx) {
        for (int y = a.y; y < a.y + a.h; ++y) {
          for (int x = gx; x < gx + kDiffGroup; ++x) {
            const size_t i = static_cast<size_t>(y * kScreenWidth + x);
            if (before[i] != now[i]) return true;
          }
        }
        return false;
      };
      EXPECT_TRUE(groupChanged(a.x)) << "step " << step;
      EXPECT_TRUE(groupChanged(a.x + a.w - kDiffGroup)) << "step " << step;
    }
    for (size_t i = 0; i < kPixels; ++i) {
      if (before[i] != now[i]) {
        ASSERT_TRUE(covered[i]) << "pixel " << i % kScreenWidth << ", " << i / kScreenWidth
                                << " at step " << step;
      }
    }
    before = now;
  }
}

// Seeded random bars, lines across bands, clears, runs of drawings longer than the
// surface's column log, the cursor, and Shift-JIS bytes (lead and trail bytes alike)
// written one at a time: the frame composed from the columns drawn on or changed is
// always the whole screen composed.
TEST(FrameDiff, ColumnsComposedAgainGiveTheWholeScreen) {
  std::mt19937 random(19831220);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr uint8_t kBytes[] = {0x88, 0x9F, 0xE0, 0x41, 0x80, 0xFC, 'x', ' '};
  Layers l;
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  for (int step = 0; step < 400; ++step) {
    switch (below(6)) {
      case 0:
        l.graphics.setfillstyle(below(12), below(16));
        l.graphics.bar(below(700) - 30, below(440) - 20, below(700) - 30, below(440) - 20);
        break;
      case 1:
        l.graphics.setcolor(below(16));
        l.graphics.line(below(640), below(400), below(640), below(400));
        break;
      case 2:
        for (int i = 0; i < static_cast<int>(Graphics::kColumnLog) + 2; ++i) {
          l.dot(below(640), 40 + below(16), below(16));
        }
        break;
      case 3: {
        // Mostly into a small corner, so that bytes meet and pair anew.
        if (below(4) == 0) {
          l.text.gotoxy(below(80) + 1, below(25) + 1);
        } else {
          l.text.gotoxy(below(8) + 1, below(3) + 1);
        }
        const auto b = static_cast<char>(kBytes[below(sizeof kBytes)]);
        l.text.write(&b, 1);
        break;
      }
      case 4:
        l.text.showCursor(below(2) == 0);
        l.text.gotoxy(below(80) + 1, below(25) + 1);
        break;
      default:
        if (below(10) == 0) l.graphics.cleardevice();
        l.graphics.setcolor(below(16));
        l.graphics.outtextxy(below(660) - 10, below(420) - 10, "\x82\xa0x");
        break;
    }
    diff.update(l.graphics, l.text);
    ASSERT_EQ(frameOf(diff), l.composed()) << "step " << step;
  }
}

// The grid filled as an all-fill fills it (every cell's bar, from grid line to grid
// line): the bands the bars cover whole are given whole, one rectangle for all of them,
// without a compare, and the frame is the composed screen; the bands they cover in part
// are compared. A second fill of the same look is given again: no compare tells it.
TEST(FrameDiff, BandsFilledWholeAreGivenWithoutACompare) {
  Layers l;
  FrameDiff diff;
  diff.update(l.graphics, l.text);
  l.text.gotoxy(70, 6);
  l.text.write("ab");  // text over the grid's rows, outside its columns
  diff.update(l.graphics, l.text);
  const std::vector<Area> first{{128, 7, 392, 9}, {128, 16, 392, 368}, {128, 384, 392, 8}};
  const std::vector<Area> again{{128, 16, 392, 368}, {552, 83, 16, 11}};
  for (const auto* want : {&first, &again}) {
    if (want == &again) {
      l.text.gotoxy(70, 6);
      l.text.write("cd");  // compared beside the columns filled whole, in the same band
    }
    l.graphics.setfillstyle(1, 5);
    for (int c = 0; c < 16; ++c) {
      for (int r = 0; r < 16; ++r) l.graphics.bar(128 + 24 * c, 7 + 24 * r, 152 + 24 * c, 31 + 24 * r);
    }
    // Bands 1-23 are covered whole in columns 128-512, one rectangle; band 0's rows 7-15
    // and band 24's rows 384-391 are compared, and found the same the second time. The
    // text's band (5) is covered whole too: its text lies outside the grid's columns.
    EXPECT_EQ(diff.update(l.graphics, l.text), *want);
    EXPECT_EQ(frameOf(diff), l.composed());
  }
  // A gap of one column: compared, and only what changed is given.
  l.graphics.setfillstyle(1, 9);
  l.graphics.bar(0, 160, 99, 175);
  l.graphics.bar(101, 160, 199, 175);
  EXPECT_EQ(diff.update(l.graphics, l.text), (std::vector<Area>{{0, 160, 200, 16}}));
  l.graphics.setfillstyle(1, 9);
  l.graphics.bar(0, 160, 99, 175);
  l.graphics.bar(101, 160, 199, 175);
  EXPECT_TRUE(diff.update(l.graphics, l.text).empty()) << "the same again: nothing changed";
  EXPECT_EQ(frameOf(diff), l.composed());
}

// Which drawings fill a band's columns whole: bars, clears, level and upright lines
// set every pixel they cover; glyphs and slanted lines do not, nor fills that leave a
// gap in a row or a column.
TEST(GraphicsColumns, FilledWholeOnlyWhereFillsCoverEveryPixel) {
  const struct {
    const char* name;
    void (*draw)(Graphics&);
    int left, right;  // the columns asked about, band 5 (rows 80-95)
    bool filled;
  } cases[] = {
      {"one bar", [](Graphics& g) { g.bar(10, 80, 50, 95); }, 10, 51, true},
      {"bar beyond the band", [](Graphics& g) { g.bar(10, 70, 50, 120); }, 10, 51, true},
      {"bar one row short", [](Graphics& g) { g.bar(10, 81, 50, 95); }, 10, 51, false},
      {"two bars meeting", [](Graphics& g) { g.bar(10, 80, 29, 95); g.bar(30, 80, 50, 95); },
       10, 51, true},
      {"two bars with a gap", [](Graphics& g) { g.bar(10, 80, 28, 95); g.bar(30, 80, 50, 95); },
       10, 51, false},
      {"bars overlapping, rows split",
       [](Graphics& g) { g.bar(10, 80, 50, 87); g.bar(10, 88, 50, 99); g.bar(20, 80, 30, 95); },
       10, 51, true},
      {"overlaps add up but leave a hole",
       [](Graphics& g) { g.bar(10, 80, 50, 95); g.bar(10, 80, 50, 95); g.bar(60, 80, 60, 87); },
       10, 61, false},
      {"upright lines side by side",
       [](Graphics& g) { for (int x = 10; x <= 20; ++x) g.line(x, 80, x, 95); }, 10, 21, true},
      {"a slanted line's box", [](Graphics& g) { g.line(10, 80, 25, 95); }, 10, 26, false},
      {"a glyph's box", [](Graphics& g) { g.outtextxy(10, 80, "\x81\xa1"); }, 10, 26, false},
      {"a clear of what was drawn",
       [](Graphics& g) { g.bar(10, 80, 50, 95); g.cleardevice(); }, 8, 56, true},
      {"wider than drawn", [](Graphics& g) { g.bar(10, 80, 50, 95); }, 8, 51, false},
  };
  for (const auto& c : cases) {
    Layers l;
    l.graphics.setfillstyle(7, 3);  // a pattern: what counts is what was covered
    const uint32_t since = l.graphics.bandWrites(5);
    c.draw(l.graphics);
    EXPECT_EQ(l.graphics.bandFilled(5, since, c.left, c.right), c.filled) << c.name;
  }
  // More drawings than the log holds: not known, so not filled.
  Layers l;
  const uint32_t since = l.graphics.bandWrites(5);
  for (uint32_t i = 0; i <= Graphics::kColumnLog; ++i) l.graphics.bar(0, 80, 639, 95);
  EXPECT_FALSE(l.graphics.bandFilled(5, since, 0, 640));
  EXPECT_TRUE(l.graphics.bandFilled(5, since + 1, 0, 640));
}

TEST(GraphicsColumns, EachBandKnowsTheColumnsDrawnOnSinceACount) {
  Layers l;
  Graphics& g = l.graphics;
  const uint32_t start = g.bandWrites(2);
  int left = -1;
  int right = -1;
  ASSERT_TRUE(g.bandColumns(2, start, &left, &right));
  EXPECT_EQ(left, right);  // nothing drawn since
  g.setfillstyle(1, 4);
  g.bar(100, 40, 130, 70);  // bands 2, 3 and 4
  g.setcolor(3);
  g.line(300, 33, 290, 33);  // band 2 only
  ASSERT_TRUE(g.bandColumns(2, start, &left, &right));
  EXPECT_EQ(left, 100);
  EXPECT_EQ(right, 301);
  ASSERT_TRUE(g.bandColumns(4, g.bandWrites(4) - 1, &left, &right));
  EXPECT_EQ(left, 100);
  EXPECT_EQ(right, 131);
  // Clipped at the screen's edge.
  g.bar(600, 90, 700, 90);
  ASSERT_TRUE(g.bandColumns(5, g.bandWrites(5) - 1, &left, &right));
  EXPECT_EQ(left, 600);
  EXPECT_EQ(right, 640);
  // More drawings than the log holds: the whole band is to be looked at.
  const uint32_t before = g.bandWrites(6);
  for (uint32_t i = 0; i <= Graphics::kColumnLog; ++i) g.line(10, 100, 20, 100);
  EXPECT_FALSE(g.bandColumns(6, before, &left, &right));
  EXPECT_TRUE(g.bandColumns(6, before + 1, &left, &right));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 21);
  // A bar wholly off the screen draws nothing and notes nothing.
  const uint32_t seven = g.bandWrites(7);
  g.bar(700, 112, 800, 120);
  EXPECT_EQ(g.bandWrites(7), seven);
}

// A clear blacks every pixel, and notes in each band the columns, in whole eights, that
// held anything; a band already black is left unnoted.
TEST(GraphicsColumns, AClearNotesOnlyTheColumnsThatHeldAnything) {
  Layers l;
  Graphics& g = l.graphics;
  g.cleardevice();
  g.setfillstyle(1, 4);
  g.bar(100, 40, 130, 70);  // bands 2, 3 and 4
  g.setcolor(3);
  g.line(639, 390, 639, 399);  // band 24, its last column
  g.setcolor(0x10);           // drawn, but its colour number 16 is not 0 either
  g.line(3, 200, 3, 200);     // band 12
  std::array<uint32_t, kBands> before{};
  for (int band = 0; band < kBands; ++band) before[static_cast<size_t>(band)] = g.bandWrites(band);
  g.cleardevice();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(g.pixel(x, y), 0) << x << "," << y;
  }
  const struct {
    int band, left, right;
  } held[] = {{2, 96, 136}, {3, 96, 136}, {4, 96, 136}, {12, 0, 8}, {24, 632, 640}};
  for (int band = 0; band < kBands; ++band) {
    const auto* h = std::find_if(std::begin(held), std::end(held),
                                 [band](const auto& k) { return k.band == band; });
    int left = -1;
    int right = -1;
    ASSERT_TRUE(g.bandColumns(band, before[static_cast<size_t>(band)], &left, &right));
    if (h == std::end(held)) {
      EXPECT_EQ(g.bandWrites(band), before[static_cast<size_t>(band)]) << band;
      continue;
    }
    EXPECT_EQ(left, h->left) << band;
    EXPECT_EQ(right, h->right) << band;
  }
}

}  // namespace
}  // namespace patedit
