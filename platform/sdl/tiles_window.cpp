#include "tiles_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame_diff.h"
#include "window_name.h"

namespace patedit {

namespace {

// The tile is 16 cells of 8 pixels a side.
constexpr int kTileSide = 128;

// The largest whole scale at which kAtLeast tiles fit into `side` pixels, at least 1.
int scaleFor(int side) { return std::max(1, side / (TilesWindow::kAtLeast * kTileSide)); }

}  // namespace

bool TilesWindow::open(SDL_Window* beside) {
  if (window_) return true;
  SDL_Rect desk{0, 0, 0, 0};
  const int display = beside ? std::max(0, SDL_GetWindowDisplayIndex(beside)) : 0;
  if (SDL_GetDisplayUsableBounds(display, &desk) != 0) desk = {0, 0, 1024, 768};
  const int scale = scaleFor(std::min(desk.w, desk.h));
  const int side = kAtLeast * kTileSide * scale;
  int x = SDL_WINDOWPOS_UNDEFINED;
  int y = SDL_WINDOWPOS_UNDEFINED;
  if (beside) {
    int bx = 0;
    int by = 0;
    int bw = 0;
    SDL_GetWindowPosition(beside, &bx, &by);
    SDL_GetWindowSize(beside, &bw, nullptr);
    // To the right of the editor where there is room, else where the desktop puts it.
    if (bx + bw + side <= desk.x + desk.w) {
      x = bx + bw;
      y = by;
    }
  }
  // Named once made, as the editor's window is: SDL would pass the title through the
  // locale, and leak the converted text (window_name.h).
  window_ = SDL_CreateWindow(nullptr, x, y, side, side, SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  setWindowName(window_, kTitle);
  SDL_SetWindowMinimumSize(window_, kAtLeast * kTileSide, kAtLeast * kTileSide);
  beside_ = beside;
  // A view of the pattern: the keys stay with the editor's window.
  if (beside_) SDL_SetWindowInputFocus(beside_);
  relayout();
  redraw();
  return true;
}

void TilesWindow::close() {
  if (!window_) return;
  const bool focused = SDL_GetKeyboardFocus() == window_;
  SDL_DestroyWindow(window_);
  // Without a window manager to hand it on, the focus would go nowhere.
  if (focused && beside_) SDL_SetWindowInputFocus(beside_);
  window_ = nullptr;
  surface_ = nullptr;
}

void TilesWindow::setPalette(const Palette& palette) {
  palette_ = palette;
  if (!window_) return;
  mapColours();
  redraw();
}

void TilesWindow::relayout() {
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) return;
  scale_ = scaleFor(std::min(surface_->w, surface_->h));
  mapColours();
}

void TilesWindow::mapColours() {
  if (!surface_) return;
  for (size_t i = 0; i < colours_.size(); ++i) {
    colours_[i] = SDL_MapRGB(surface_->format, palette_[i].r, palette_[i].g, palette_[i].b);
  }
  scaler_.set(colours_, surface_->format->BytesPerPixel, scale_);
}

// Draws the tile's pixels [x, x + w) x [y, y + h) in every repeat the window shows:
// each row of them scaled once, then copied to every repeat and to the scale's lines.
void TilesWindow::drawTileArea(int x, int y, int w, int h) {
  const int bpp = surface_->format->BytesPerPixel;
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  const int period = kTileSide * scale_;
  row_.resize(static_cast<size_t>(w * scale_ * bpp));
  for (int r = y; r < y + h; ++r) {
    scaler_.line(&tile_.pixels[static_cast<size_t>(r * kTileSide + x)], w, row_.data());
    for (int top = r * scale_; top < surface_->h; top += period) {
      for (int line = top; line < std::min(top + scale_, surface_->h); ++line) {
        uint8_t* dst = base + static_cast<ptrdiff_t>(line) * surface_->pitch;
        for (int left = x * scale_; left < surface_->w; left += period) {
          const int n = std::min(w * scale_, surface_->w - left);
          std::memcpy(dst + static_cast<ptrdiff_t>(left) * bpp, row_.data(),
                      static_cast<size_t>(n * bpp));
        }
      }
    }
  }
}

void TilesWindow::redraw() {
  if (!surface_) return;
  if (tile_.width != kTileSide || tile_.height != kTileSide) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  } else {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    drawTileArea(0, 0, kTileSide, kTileSide);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }
  SDL_UpdateWindowSurface(window_);
}

void TilesWindow::show(const IndexedImage& tile, const Area& changed) {
  const bool whole = tile_.width != tile.width || tile_.height != tile.height;
  tile_ = tile;
  if (!window_ || !surface_) return;
  if (whole) {
    redraw();
    return;
  }
  if (changed.w <= 0 || changed.h <= 0) return;
  // The changed part in every repeat of the tile that the window shows.
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  drawTileArea(changed.x, changed.y, changed.w, changed.h);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  const int period = kTileSide * scale_;
  std::vector<SDL_Rect> rects;
  for (int top = changed.y * scale_; top < surface_->h; top += period) {
    for (int left = changed.x * scale_; left < surface_->w; left += period) {
      rects.push_back({left, top, std::min(changed.w * scale_, surface_->w - left),
                       std::min(changed.h * scale_, surface_->h - top)});
    }
  }
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
    relayout();
    redraw();
  }
}

bool TilesWindow::handle(const SDL_Event& event) {
  if (!window_ || event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
    return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      relayout();
      redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (!surface_ || SDL_UpdateWindowSurface(window_) != 0) {
        relayout();
        redraw();
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace patedit
