#pragma once
// The second window, "patedit — tiles": the pattern's tile repeated over the whole
// window from its top-left corner, each pixel of the tile a square of a whole-number
// scale. It opens beside the editor's window, never over its grid (tiles_placement.h),
// 3 x 3 tiles where there is room, else 2 x 2, and keeps that many at its scale. It
// draws only when the tile changes or the window asks (exposed, resized), never on a
// timer. Its mouse events are the editor's as clicks on the cells it shows.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "indexed_image.h"
#include "palette.h"
#include "pixel_scale.h"
#include "pointer_mapping.h"

namespace patedit {

struct Area;

class TilesWindow {
 public:
  TilesWindow() = default;
  ~TilesWindow() { close(); }
  TilesWindow(const TilesWindow&) = delete;
  TilesWindow& operator=(const TilesWindow&) = delete;

  // Opens the window beside `beside`, the editor's window, whose grid lies at `grid`
  // on the desktop; the editor's window is moved if that makes the room, unless it is
  // full screen or maximised. False when SDL gives no window.
  bool open(SDL_Window* beside, const Area& grid);
  void close();
  // Lets go of the window without a word to SDL, whose closing of it would wait for
  // the X server when that server has gone.
  void forget() {
    window_ = nullptr;
    surface_ = nullptr;
  }
  bool isOpen() const { return window_ != nullptr; }
  // Keeps the window above the editor's while that is full screen, where it would
  // otherwise be hidden beneath it; after that it stacks as any window does again.
  void followEditor();

  void setPalette(const Palette& palette);
  // The tile, and the part of it that changed since the last one (all of it at first).
  void show(const IndexedImage& tile, const Area& changed);
  // An event of this window's (closing, exposed, resized): true when it was one.
  bool handle(const SDL_Event& event);
  // Whether a mouse event with this window ID is this window's.
  bool owns(Uint32 windowId) const { return window_ && windowId == SDL_GetWindowID(window_); }
  // The pixel of the tiles (128 a tile, from the window's corner on) under the
  // window's point (x, y).
  PicturePixel pixelAt(int x, int y) const;

  // The window's title.
  static constexpr const char* kTitle = "patedit \xe2\x80\x94 tiles";

 private:
  void relayout();
  void mapColours();
  void redraw();
  void drawTileArea(int x, int y, int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Window* beside_ = nullptr;  // the editor's window
  bool keptAbove_ = false;        // above the full-screen editor's window
  SDL_Surface* surface_ = nullptr;
  IndexedImage tile_;  // the tile shown, kept while the window is closed
  Palette palette_ = defaultPalette();
  std::array<uint32_t, 16> colours_{};
  int scale_ = 1;
  int count_ = 3;  // the tiles across and down that the window opened with
  PixelScaler scaler_;        // a row of the tile at scale_, in the surface's pixels
  std::vector<uint8_t> row_;  // a row of the tiles, scaled, in the surface's pixels
};

}  // namespace patedit
