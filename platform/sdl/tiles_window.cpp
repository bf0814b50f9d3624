#include "tiles_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame_diff.h"
#include "tiles_placement.h"
#include "window_above.h"
#include "window_name.h"

namespace patedit {

namespace {

// The largest whole scale at which `count` tiles fit into `side` pixels, at least 1.
int scaleFor(int side, int count) { return std::max(1, side / (count * kTileSide)); }

// The usable part of the display `window` is on.
Area deskOf(SDL_Window* window) {
  SDL_Rect desk{0, 0, 0, 0};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetDisplayUsableBounds(display, &desk) != 0 &&
      SDL_GetDisplayBounds(display, &desk) != 0)
    desk = {0, 0, 1024, 768};
  return {desk.x, desk.y, desk.w, desk.h};
}

}  // namespace

bool TilesWindow::open(SDL_Window* beside, const Area& grid) {
  if (window_) return true;
  TilesRoom room;
  room.desk = deskOf(beside);
  SDL_GetWindowPosition(beside, &room.editor.x, &room.editor.y);
  SDL_GetWindowSize(beside, &room.editor.w, &room.editor.h);
  // Without a window manager there is no frame, and SDL says so by failing.
  WindowFrame& f = room.frame;
  if (SDL_GetWindowBordersSize(beside, &f.top, &f.left, &f.bottom, &f.right) != 0) f = {};
  room.grid = grid;
  room.editorMoves = (SDL_GetWindowFlags(beside) & (SDL_WINDOW_FULLSCREEN |
                                                    SDL_WINDOW_FULLSCREEN_DESKTOP |
                                                    SDL_WINDOW_MAXIMIZED)) == 0;
  const TilesPlace place = placeTiles(room);
  if (place.editorMoved) SDL_SetWindowPosition(beside, place.editorX, place.editorY);
  // A new window is placed by its frame's corner, as a window manager places it.
  // Named once made, as the editor's window is: SDL would pass the title through the
  // locale, and leak the converted text (window_name.h).
  window_ = SDL_CreateWindow(nullptr, place.tiles.x - f.left, place.tiles.y - f.top, place.tiles.w,
                             place.tiles.h, SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  setWindowName(window_, kTitle);
  count_ = place.count;
  SDL_SetWindowMinimumSize(window_, count_ * kTileSide, count_ * kTileSide);
  beside_ = beside;
  keptAbove_ = false;
  followEditor();
  // A view of the pattern: the keys stay with the editor's window.
  SDL_SetWindowInputFocus(beside_);
  relayout();
  redraw();
  return true;
}

void TilesWindow::followEditor() {
  if (!window_ || !beside_) return;
  const bool full = (SDL_GetWindowFlags(beside_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full == keptAbove_) return;
  keepAbove(window_, full ? beside_ : nullptr);
  keptAbove_ = full;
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
  scale_ = scaleFor(std::min(surface_->w, surface_->h), count_);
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

PicturePixel TilesWindow::pixelAt(int x, int y) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int pixels = surface_ ? surface_->w : w;
  const int pixelsHigh = surface_ ? surface_->h : h;
  return picturePixelAt({w, h, pixels, pixelsHigh, 0, 0, scale_}, x, y);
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
