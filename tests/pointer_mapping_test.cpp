// The pointer's point in a window turned into a pixel of the picture the window shows
// at a whole scale: the editor's screen letterboxed in its window, the tiles in theirs.
#include "pointer_mapping.h"

#include <gtest/gtest.h>

#include <ostream>

namespace patedit {

void PrintTo(const PicturePixel& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

struct Case {
  const char* name;
  PictureInWindow window;
  int x, y;
  PicturePixel pixel;
};

// The editor's screen at scale 2 in a window of 1300 x 820: bars of 10 a side.
constexpr PictureInWindow kLetterboxed{1300, 820, 1300, 820, 10, 10, 2};
// The same on a display of two pixels a point: the window counts 650 x 410 points.
constexpr PictureInWindow kHiDpi{650, 410, 1300, 820, 10, 10, 2};
// Scale 3, bars left and right only.
constexpr PictureInWindow kWide{2020, 1200, 2020, 1200, 50, 0, 3};
// The tiles at scale 2 from the window's corner.
constexpr PictureInWindow kTiles{768, 768, 768, 768, 0, 0, 2};

const Case kCases[] = {
    {"ScaleOneCorner", {640, 400, 640, 400, 0, 0, 1}, 0, 0, {0, 0}},
    {"ScaleOneLastPixel", {640, 400, 640, 400, 0, 0, 1}, 639, 399, {639, 399}},
    {"ScaleOneBeyondTheWindow", {640, 400, 640, 400, 0, 0, 1}, 640, 400, {640, 400}},
    {"ScaleTwoFirstPixelBothPoints", kLetterboxed, 11, 11, {0, 0}},
    {"ScaleTwoSecondPixel", kLetterboxed, 12, 13, {1, 1}},
    {"ScaleTwoLastPixel", kLetterboxed, 1289, 809, {639, 399}},
    {"ScaleTwoRightBarIsPastTheEdge", kLetterboxed, 1290, 810, {640, 400}},
    // The bars left of and above the screen are negative, rounded down: -1, not 0.
    {"LeftBarNextToTheScreen", kLetterboxed, 9, 9, {-1, -1}},
    {"LeftBarOuterEdge", kLetterboxed, 0, 0, {-5, -5}},
    {"OutsideTheWindowWhileDragging", kLetterboxed, -7, 900, {-9, 445}},
    {"HiDpiPointIsTwoPixels", kHiDpi, 5, 5, {0, 0}},
    {"HiDpiLastPixel", kHiDpi, 644, 404, {639, 399}},
    {"HiDpiBeside", kHiDpi, 4, 4, {-1, -1}},
    {"HiDpiOutsideLeft", kHiDpi, -1, -1, {-6, -6}},
    {"ScaleThreeBarsLeftAndRight", kWide, 50, 0, {0, 0}},
    {"ScaleThreeLastPixel", kWide, 50 + 1919, 1199, {639, 399}},
    {"ScaleThreeLeftBar", kWide, 49, 600, {-1, 200}},
    {"TilesScaleTwo", kTiles, 767, 256, {383, 128}},
    {"TilesOutsideAbove", kTiles, 3, -1, {1, -1}},
    // A window SDL gives no size for yet: its points are taken as pixels.
    {"WindowOfNoSize", {0, 0, 0, 0, 0, 0, 1}, 17, 23, {17, 23}},
    {"NoScaleCountsAsOne", {640, 400, 640, 400, 0, 0, 0}, 17, 23, {17, 23}},
};

class PointerMapping : public testing::TestWithParam<Case> {};

TEST_P(PointerMapping, GivesThePixelUnderThePoint) {
  const Case& c = GetParam();
  EXPECT_EQ(picturePixelAt(c.window, c.x, c.y), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(Windows, PointerMapping, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// Every point of a scaled window lies in the pixel it covers, across the whole width.
TEST(PointerMapping, EveryPointOfAPixelMapsToIt) {
  for (int scale = 1; scale <= 4; ++scale) {
    const PictureInWindow w{640 * scale + 6, 400 * scale, 640 * scale + 6, 400 * scale, 3, 0, scale};
    for (int x = -3; x < 640 * scale + 3; ++x) {
      const int want = x - 3 >= 0 ? (x - 3) / scale : -((3 - x + scale - 1) / scale);
      ASSERT_EQ(picturePixelAt(w, x, 0).x, want) << "scale " << scale << ", point " << x;
    }
  }
}

}  // namespace
}  // namespace patedit
