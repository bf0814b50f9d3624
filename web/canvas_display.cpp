#include "canvas_display.h"

#include <emscripten.h>

#include "frame_diff.h"
#include "indexed_image.h"
#include "page_input.h"

namespace patedit {

// The page's side (page/page.js): the canvas, and the keys queued for the editor.
EM_JS(int, pageOpenCanvas, (const uint32_t* rgba), { return Module.page.openCanvas(rgba); });
EM_JS(void, pageBlank, (), { Module.page.blank(); });
EM_JS(void, pageDraw, (const int* areas, int count), { Module.page.draw(areas, count); });
EM_JS(void, pageShowTiles, (int shown), { Module.pageTiles.show(shown !== 0); });
EM_JS(void, pageDrawTile, (const uint32_t* rgba, int x, int y, int w, int h),
      { Module.pageTiles.draw(rgba, x, y, w, h); });
EM_JS(void, pageFileStatus, (const char* name, int unsaved),
      { Module.pageFile.status(UTF8ToString(name), unsaved !== 0); });
// Resolves with the next input as page_input.h has it, or -1 when the input has ended.
EM_ASYNC_JS(int, pageNextKey, (), { return await Module.page.nextKey(); });

namespace {

// The palette as the canvas's RGBA bytes in memory: red first.
std::array<uint32_t, 16> canvasColours() {
  std::array<uint32_t, 16> out{};
  for (size_t c = 0; c < out.size(); ++c) {
    const uint32_t rgb = kPalette[c];
    out[c] = 0xFF000000U | (rgb & 0xFFU) << 16 | (rgb & 0xFF00U) | (rgb >> 16 & 0xFFU);
  }
  return out;
}

}  // namespace

CanvasDisplay::CanvasDisplay() : colours_(canvasColours()) {}

bool CanvasDisplay::open() {
  if (!opened_) opened_ = pageOpenCanvas(rgba_.data()) != 0;
  diff_.forget();
  return opened_;
}

void CanvasDisplay::close() {
  if (opened_) pageBlank();
  opened_ = false;
}

// Composes what changed since the last present and draws only the rectangles that
// differ from what the canvas shows.
void CanvasDisplay::present(const Graphics& graphics, const TextLayer& text) {
  const std::vector<Area>& changed = diff_.update(graphics, text);
  if (changed.empty()) return;
  const uint8_t* frame = diff_.frame();
  for (const Area& a : changed) {
    for (int y = a.y; y < a.y + a.h; ++y) {
      const size_t at = static_cast<size_t>(y * kScreenWidth + a.x);
      const uint8_t* from = frame + at;
      uint32_t* to = rgba_.data() + at;
      for (int x = 0; x < a.w; ++x) to[x] = colours_[from[x] & 15U];
    }
  }
  // The page reads each rectangle as four ints: x, y, w, h.
  static_assert(sizeof(Area) == 4 * sizeof(int), "Area is four ints");
  pageDraw(reinterpret_cast<const int*>(changed.data()), static_cast<int>(changed.size()));
}

Key CanvasDisplay::waitKey(const Graphics& graphics, const TextLayer& text) {
  if (!opened_) throw InputEnded();
  present(graphics, text);
  const int key = pageNextKey();
  if (key < 0) throw InputEnded();
  return keyOfPageInput(key);
}

void CanvasDisplay::toggleTiles() {
  tilesShown_ = !tilesShown_;
  pageShowTiles(tilesShown_ ? 1 : 0);
}

void CanvasDisplay::showTile(const IndexedImage& tile, const Area& changed) {
  const size_t side = static_cast<size_t>(tile.width);
  if (tileRgba_.size() != side * side) tileRgba_.assign(side * side, 0);
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    for (int x = changed.x; x < changed.x + changed.w; ++x) {
      const size_t at = static_cast<size_t>(y) * side + static_cast<size_t>(x);
      tileRgba_[at] = colours_[tile.pixels[at] & 15U];
    }
  }
  pageDrawTile(tileRgba_.data(), changed.x, changed.y, changed.w, changed.h);
}

void CanvasDisplay::showFileStatus(const FileStatus& status) {
  pageFileStatus(status.name.c_str(), status.unsaved ? 1 : 0);
}

}  // namespace patedit
