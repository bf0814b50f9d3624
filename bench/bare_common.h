#pragma once
// What the two bare yardsticks (bare_surface, bare_least) share: the screen's size and
// colours, the window they open and the pattern file they read. They take nothing from
// the editor's own code but its grid's geometry, so that they measure plain SDL2.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

namespace bare {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// The editor's palette, 0xRRGGBB.
constexpr std::array<Uint32, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A window at the editor's size, the largest whole scale of 640x400 that fits the
// desktop; its scale in `scale`.
inline SDL_Window* openWindow(const char* title, int& scale) {
  SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
  SDL_GetDisplayUsableBounds(0, &desk);
  scale = std::max(1, std::min(desk.w / kScreenWidth, desk.h / kScreenHeight));
  return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          kScreenWidth * scale, kScreenHeight * scale, 0);
}

// The palette in the surface's pixel format.
inline std::array<Uint32, 16> surfaceColours(const SDL_Surface* surface) {
  std::array<Uint32, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    const Uint32 rgb = kPalette[i];
    colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                            static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  }
  return colours;
}

// The colours of the pattern file `name` (16, then colour and style of each cell,
// column by column); false when it cannot be read.
inline bool readPattern(const std::string& name, int (&colours)[16][16]) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (!f) return false;
  int size = 0;
  bool ok = std::fscanf(f, "%d", &size) == 1 && size == 16;
  for (int c = 0; ok && c < 16; ++c) {
    for (int r = 0; ok && r < 16; ++r) {
      int style = 0;
      ok = std::fscanf(f, "%d %d", &colours[c][r], &style) == 2;
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace bare
