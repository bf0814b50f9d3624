#pragma once
// The second window, "patedit — tiles": the pattern's tile repeated over the whole
// window from its top-left corner, each pixel of the tile a square of a whole-number
// scale at which at least 3 x 3 tiles fit. It draws only when the tile changes or the
// window asks (exposed, resized), never on a timer.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "indexed_image.h"
#include "palette.h"
#include "pixel_scale.h"

namespace patedit {

struct Area;

class TilesWindow {
 public:
  TilesWindow() = default;
  ~TilesWindow() { close(); }
  TilesWindow(const TilesWindow&) = delete;
  TilesWindow& operator=(const TilesWindow&) = delete;

  // Opens the window beside `beside` at the largest scale that shows 3 x 3 tiles on
  // the desktop; false when SDL gives none.
  bool open(SDL_Window* beside);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  void setPalette(const Palette& palette);
  // The tile, and the part of it that changed since the last one (all of it at first).
  void show(const IndexedImage& tile, const Area& changed);
  // An event of this window's (closing, exposed, resized): true when it was one.
  bool handle(const SDL_Event& event);

  // The window's title.
  static constexpr const char* kTitle = "patedit \xe2\x80\x94 tiles";
  // The tiles that must fit across and down.
  static constexpr int kAtLeast = 3;

 private:
  void relayout();
  void mapColours();
  void redraw();
  void drawTileArea(int x, int y, int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Window* beside_ = nullptr;  // the editor's window
  SDL_Surface* surface_ = nullptr;
  IndexedImage tile_;  // the tile shown, kept while the window is closed
  Palette palette_ = defaultPalette();
  std::array<uint32_t, 16> colours_{};
  int scale_ = 1;
  PixelScaler scaler_;        // a row of the tile at scale_, in the surface's pixels
  std::vector<uint8_t> row_;  // a row of the tiles, scaled, in the surface's pixels
};

}  // namespace patedit
