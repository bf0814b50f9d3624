#pragma once
// What the window shows over the editor's screen, and the picture it shows it on: the
// window's surface or its renderer, the screen's place and scale in it.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "palette.h"

namespace patedit {

struct Canvas {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;    // null when the renderer presents
  SDL_Renderer* renderer = nullptr;
  int left = 0;
  int top = 0;
  int scale = 1;
  const std::array<uint32_t, 16>* colours = nullptr;  // as pixels of the surface or texture
  const Palette* palette = nullptr;  // the colours themselves
  const uint8_t* frame = nullptr;   // the 640x400 colour numbers the window shows
  std::function<void()> redraw;     // shows `frame` again, in the whole window
};

// Shows `frame` (640x400 colour numbers) in place of the screen, at its scale and
// place, and presents it.
void showOverFrame(const Canvas& canvas, const std::vector<uint8_t>& frame);

}  // namespace patedit
