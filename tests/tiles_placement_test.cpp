// Where the tiles window opens, for desktops and editor windows of every kind: beside
// the editor's window when there is room, the editor moved when that makes it, and
// never over the grid.
#include "tiles_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace patedit {

void PrintTo(const TilesPlace& p, std::ostream* os) {
  *os << "tiles (" << p.tiles.x << ", " << p.tiles.y << ") " << p.tiles.w << "x" << p.tiles.h
      << ", " << p.count << " x " << p.count << " at scale " << p.scale;
  if (p.editorMoved) *os << ", editor moved to (" << p.editorX << ", " << p.editorY << ")";
}

namespace {

// The grid of the editor's window at `editor` showing the 640 x 400 screen at `scale`,
// centred: the grid covers screen pixels 128-512 across and 7-392 down.
Area gridOf(const Area& editor, int scale) {
  const int left = editor.x + (editor.w - 640 * scale) / 2;
  const int top = editor.y + (editor.h - 400 * scale) / 2;
  return {left + 128 * scale, top + 7 * scale, 385 * scale, 386 * scale};
}

TilesRoom room(Area desk, Area editor, int scale, WindowFrame frame = {}, bool moves = true) {
  return {desk, editor, frame, gridOf(editor, scale), moves};
}

TilesPlace unmoved(Area tiles, int count, int scale) { return {tiles, count, scale, false, 0, 0}; }
TilesPlace moved(Area tiles, int count, int scale, int x, int y) {
  return {tiles, count, scale, true, x, y};
}

// openbox's frame with its default theme: a border of one pixel, the title bar, the handle.
constexpr WindowFrame kOpenbox{1, 1, 20, 5};

struct Case {
  const char* name;
  TilesRoom room;
  TilesPlace place;
};

const Case kCases[] = {
    // A 1280 x 800 editor centred on 1600 x 1000: 160 a side, too little for 2 x 2 tiles
    // (256); moved left by 99, the room right is just that, frames and all.
    {"CentredOn1600x1000UnderAWindowManager",
     room({0, 0, 1600, 1000}, {160, 100, 1280, 800}, 2, kOpenbox),
     moved({1343, 100, 256, 256}, 2, 1, 61, 100)},
    {"CentredOn1600x1000WithoutOne", room({0, 0, 1600, 1000}, {160, 100, 1280, 800}, 2),
     moved({1344, 100, 256, 256}, 2, 1, 64, 100)},
    // 1920 x 1080: 320 a side, so 2 x 2 would fit as it stands, but 3 x 3 (384) fits
    // once the editor moves 64 to the left.
    {"CentredOn1920x1080", room({0, 0, 1920, 1080}, {320, 140, 1280, 800}, 2),
     moved({1536, 140, 384, 384}, 3, 1, 256, 140)},
    // Room to the right as it stands: the largest scale that fits there.
    {"RoomRightAtScaleTwo", room({0, 0, 1920, 1080}, {0, 0, 1024, 700}, 1),
     unmoved({1024, 0, 768, 768}, 3, 2)},
    {"RoomRightWithFrames", room({0, 0, 1920, 1080}, {1, 21, 1024, 700}, 1, kOpenbox),
     unmoved({1027, 21, 768, 768}, 3, 2)},
    {"RoomLeftOnly", room({0, 0, 1920, 1080}, {1280, 100, 640, 400}, 1),
     unmoved({512, 100, 768, 768}, 3, 2)},
    // Level with the editor, but kept on the desk.
    {"LevelWithTheEditorButOnTheDesk", room({0, 0, 1400, 800}, {0, 600, 640, 400}, 1),
     unmoved({640, 416, 384, 384}, 3, 1)},
    {"RoomBelowOnly", room({0, 0, 1280, 1300}, {0, 0, 1280, 800}, 2),
     unmoved({0, 800, 384, 384}, 3, 1)},
    {"RoomAboveOnly", room({0, 0, 1280, 1300}, {0, 500, 1280, 800}, 2),
     unmoved({0, 116, 384, 384}, 3, 1)},
    // A desk that does not start at 0 (a panel on the left, a second display).
    {"DeskWithAnOrigin", room({1920, 30, 1600, 1000}, {2080, 130, 1280, 800}, 2),
     moved({3264, 130, 256, 256}, 2, 1, 1984, 130)},
    // The editor moves down where the desk is too narrow beside it but tall enough.
    {"MovedDown", room({0, 0, 1280, 1100}, {0, 150, 1280, 800}, 2),
     moved({0, 844, 256, 256}, 2, 1, 0, 44)},
    // No room beside the window, which cannot move (full screen): over its margin right
    // of the grid, which at 1920 x 1080 holds 3 x 3 tiles at scale 1.
    {"FullScreenBesideTheGrid", room({0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 2, {}, false),
     unmoved({1346, 154, 384, 384}, 3, 1)},
    // The editor as large as the desk and nothing beside the grid but 128 a side: one
    // tile, left of the grid.
    {"DeskAsSmallAsTheScreen", room({0, 0, 640, 400}, {0, 0, 640, 400}, 1),
     unmoved({0, 7, 128, 128}, 1, 1)},
    // Smaller still: a tile in the corner, the one place left.
    {"DeskSmallerThanTheGrid", {{0, 0, 300, 200}, {0, 0, 300, 200}, {}, {-100, -50, 385, 386}, true},
     unmoved({172, 0, 128, 128}, 1, 1)},
};

class TilesPlacement : public testing::TestWithParam<Case> {};

TEST_P(TilesPlacement, Places) { EXPECT_EQ(placeTiles(GetParam().room), GetParam().place); }

INSTANTIATE_TEST_SUITE_P(Desktops, TilesPlacement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

bool overlaps(const Area& a, const Area& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Area& a, const Area& d) {
  return a.x >= d.x && a.y >= d.y && a.x + a.w <= d.x + d.w && a.y + a.h <= d.y + d.h;
}

Area framed(const Area& a, const WindowFrame& f) {
  return {a.x - f.left, a.y - f.top, a.w + f.left + f.right, a.h + f.top + f.bottom};
}

// For editors at every scale and place on desks of the common sizes: the tiles window
// and its frame on the desk, never over the grid, and over the editor's window only
// where the desk has no room beside it; an editor moved stays on the desk.
TEST(TilesPlacement, NeverOverTheGrid) {
  const Area desks[] = {{0, 0, 1024, 768},  {0, 0, 1280, 720},  {0, 0, 1366, 768},
                        {0, 0, 1440, 900},  {0, 0, 1600, 1000}, {0, 0, 1920, 1080},
                        {0, 0, 1920, 1200}, {0, 0, 2560, 1440}, {0, 0, 3840, 2160}};
  for (const WindowFrame frame : {WindowFrame{}, kOpenbox}) {
    for (const Area& desk : desks) {
      for (int scale = 1; 640 * scale <= desk.w && 400 * scale + 25 <= desk.h; ++scale) {
        const int w = 640 * scale;
        const int h = 400 * scale;
        for (int x = frame.left; x + w + frame.right <= desk.w; x += 97) {
          for (int y = frame.top; y + h + frame.bottom <= desk.h; y += 89) {
            const TilesRoom r = room(desk, {x, y, w, h}, scale, frame);
            const TilesPlace p = placeTiles(r);
            SCOPED_TRACE(testing::PrintToString(p) + " for an editor at " + std::to_string(x) +
                         "," + std::to_string(y) + " scale " + std::to_string(scale) + " on " +
                         std::to_string(desk.w) + "x" + std::to_string(desk.h));
            const Area editor = p.editorMoved ? Area{p.editorX, p.editorY, w, h} : r.editor;
            const Area grid = gridOf(editor, scale);
            const Area tiles = framed(p.tiles, frame);
            ASSERT_TRUE(inside(tiles, desk));
            ASSERT_FALSE(overlaps(tiles, grid));
            ASSERT_TRUE(inside(framed(editor, frame), desk));
            // Where 2 x 2 tiles fit beside the window, moved or not, they never cover it.
            const Area outer = framed(r.editor, frame);
            const int two = 256 + frame.left + frame.right;
            if (desk.w - outer.w >= two || desk.h - outer.h >= 256 + frame.top + frame.bottom) {
              ASSERT_GE(p.count, 2);
              ASSERT_FALSE(overlaps(tiles, framed(editor, frame)));
            }
            ASSERT_EQ(p.tiles.w, p.count * 128 * p.scale);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace patedit
