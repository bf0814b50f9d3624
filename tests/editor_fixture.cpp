/*
 * Plays a whole editor session inside the constructor, then checks the frame that the display kept
 * from its last wait for a key. Expected pixels are worked out here from the fill bitmaps and from
 * an arrow drawn on a separate display. The cell check also needs the editor's final cursor
 * position.
 */
#include "editor_fixture.h"

#include "grid_geometry.h"

namespace patedit::test {

// Members are built in the order of their declaration, so realDisk exists before the editor
// receives it.
EditorRun::EditorRun(std::vector<Key> keys, Disk* disk)
    : display(std::move(keys)), screen(display), editor(screen, disk ? *disk : realDisk) {
  status = editor.main();
}

std::string EditorRun::text(int col, int row, int n) const {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(display.lastText().at(col + i, row));
  return s;
}

namespace {

// The colour that `style` in `colour` gives pixel (x, y): the bitmap is anchored to the
// screen.
int fillAt(int style, int colour, int x, int y) {
  // Bit 7 is the leftmost pixel: (129, 9) reads row 1, shifted right by 6.
  const int bit = (kFillPatterns[static_cast<size_t>(style)][static_cast<size_t>(y % 8)] >>
                   (7 - x % 8)) & 1;
  return bit ? (colour & 15) : 0;
}

}  // namespace

bool EditorRun::cellShows(int col, int row, int style, int colour) const {
  const bool cursor = col == editor.sx && row == editor.sy;
  const CellRect inside = cellInterior(col, row);
  const GridPoint arrow = arrowAt(col, row);
  for (int y = inside.top; y <= inside.bottom; ++y) {
    for (int x = inside.left; x <= inside.right; ++x) {
      // The arrow covers the cell's lower right part, from its own corner onwards.
      if (cursor && x >= arrow.x && y >= arrow.y) continue;
      if (px(x, y) != fillAt(style, colour, x, y)) return false;
    }
  }
  return true;
}

bool EditorRun::swatchShows(int style, int colour) const {
  for (int y = 201; y <= 299; ++y) {
    for (int x = 11; x <= 109; ++x) {
      if (px(x, y) != fillAt(style, colour, x, y)) return false;
    }
  }
  return true;
}

bool EditorRun::arrowIn(int col, int row, int colour) const {
  const GridPoint arrow = arrowAt(col, row);
  // Only pixels the arrow sets are compared; the background between them is not.
  for (const auto& [dx, dy] : arrowPixels()) {
    if (px(arrow.x + dx, arrow.y + dy) != colour) return false;
  }
  return true;
}

std::vector<std::pair<int, int>> arrowPixels() {
  Headless d;
  Graphics g(d);
  int16_t gd = 0, gm = 0;
  g.initgraph(&gd, &gm, "");
  g.outtextxy(0, 0, "\x81\xa9");
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 17; ++x)
      if (g.pixel(x, y)) pixels.emplace_back(x, y);
  return pixels;
}

}  // namespace patedit::test
