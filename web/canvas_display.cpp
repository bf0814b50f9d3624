#include "canvas_display.h"

#include <emscripten.h>

#include <cstring>

#include "compose.h"

namespace patedit {

// The page's side (page/page.js): the canvas, and the keys queued for the editor.
EM_JS(int, pageOpenCanvas, (const uint32_t* rgba), { return Module.page.openCanvas(rgba); });
EM_JS(void, pageBlank, (), { Module.page.blank(); });
EM_JS(void, pageDraw, (const int* areas, int count), { Module.page.draw(areas, count); });
// Resolves with the next key as code | ch << 8, or -1 when the input has ended.
EM_ASYNC_JS(int, pageNextKey, (), { return await Module.page.nextKey(); });

namespace {

constexpr int kBandHeight = 16;
constexpr size_t kBandPixels = static_cast<size_t>(kScreenWidth) * kBandHeight;

// The palette as the canvas's RGBA bytes in memory: red first.
uint32_t rgbaOf(int colour) {
  const uint32_t rgb = kPalette[static_cast<size_t>(colour & 15)];
  return 0xFF000000U | (rgb & 0xFFU) << 16 | (rgb & 0xFF00U) | (rgb >> 16 & 0xFFU);
}

}  // namespace

bool CanvasDisplay::open() {
  if (!opened_) opened_ = pageOpenCanvas(rgba_.data()) != 0;
  drawn_ = false;
  return opened_;
}

void CanvasDisplay::close() {
  if (opened_) pageBlank();
  opened_ = false;
}

void CanvasDisplay::paint(const Area& a) {
  for (int y = a.y; y < a.y + a.h; ++y) {
    const size_t row = static_cast<size_t>(y * kScreenWidth);
    for (int x = a.x; x < a.x + a.w; ++x) {
      rgba_[row + static_cast<size_t>(x)] = rgbaOf(shown_[row + static_cast<size_t>(x)]);
    }
  }
}

// Composes only the bands whose graphics, text or cursor changed since the last
// present, then draws only the rectangles that differ from what the canvas shows.
void CanvasDisplay::present(const Graphics& graphics, const TextLayer& text) {
  changed_.clear();
  const int cursor =
      text.cursorShown() ? (text.wherey() - 1) * TextLayer::kCols + text.wherex() - 1 : -1;
  const auto cursorBand = [](int cell) { return cell < 0 ? -1 : cell / TextLayer::kCols; };
  for (int band = 0; band < TextLayer::kRows; ++band) {
    const size_t at = static_cast<size_t>(band) * kBandPixels;
    const size_t cells = static_cast<size_t>(band * TextLayer::kCols);
    const bool dirty =
        !drawn_ || std::memcmp(graphics.pixels() + at, &graphicsSeen_[at], kBandPixels) != 0 ||
        std::memcmp(text.cells() + cells, &textSeen_[cells], TextLayer::kCols) != 0 ||
        (cursor != cursorSeen_ &&
         (cursorBand(cursor) == band || cursorBand(cursorSeen_) == band));
    if (!dirty) continue;
    std::memcpy(&graphicsSeen_[at], graphics.pixels() + at, kBandPixels);
    std::memcpy(&textSeen_[cells], text.cells() + cells, TextLayer::kCols);
    composeRows(graphics, text, frame_.data(), band, band + 1);
    if (drawn_) diffBand(shown_.data(), frame_.data(), band, changed_);
    std::memcpy(&shown_[at], &frame_[at], kBandPixels);
  }
  cursorSeen_ = cursor;
  if (!drawn_) {
    changed_.assign(1, Area{0, 0, kScreenWidth, kScreenHeight});
    drawn_ = true;
  }
  if (changed_.empty()) return;
  for (const Area& a : changed_) paint(a);
  static_assert(sizeof(Area) == 4 * sizeof(int), "the page reads areas as 4 ints");
  pageDraw(reinterpret_cast<const int*>(changed_.data()), static_cast<int>(changed_.size()));
}

Key CanvasDisplay::waitKey(const Graphics& graphics, const TextLayer& text) {
  if (!opened_) throw InputEnded();
  present(graphics, text);
  const int key = pageNextKey();
  if (key < 0) throw InputEnded();
  return Key{key & 0xFF, static_cast<char32_t>(key >> 8)};
}

}  // namespace patedit
