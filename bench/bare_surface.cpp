// The yardstick for the editor's window: the least an SDL2 program can do to show the
// editor's screen and answer its keys. It opens its window at the editor's size (the
// largest whole scale of 640x400 that fits the desktop), draws on the window's own
// surface (no renderer, no GL), draws the editor's 16x16 grid once, and per key draws
// and presents only what the editor's key changes, filling rectangles:
//   cursor keys   the cell left and the cell reached (two rectangles)
//   Enter         paints the cursor cell white
//   0-9           the current colour; the swatch's square in it
//   f, l, y       a prompt line; y after f fills every cell with the current colour
//   a-e           after l y: the name's echo; Enter then reads the pattern file of
//                 that name (the editor's format) and draws every cell in its colour
// Esc or closing the window ends it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "bare_common.h"
#include "grid_geometry.h"

namespace {

using bare::kScreenHeight;
using bare::kScreenWidth;

struct Bare {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  int scale = 1;
  std::array<Uint32, 16> colours{};

  // A rectangle of the screen in 640x400 pixels, in the window's pixels.
  SDL_Rect at(int x, int y, int w, int h) const {
    return {x * scale, y * scale, w * scale, h * scale};
  }
  // The inside of grid cell (col, row), between its lines.
  SDL_Rect cell(int col, int row) const {
    const patedit::CellRect inside = patedit::cellInterior(col, row);
    return at(inside.left, inside.top, inside.right - inside.left + 1, inside.bottom - inside.top + 1);
  }
  SDL_Rect grid() const {
    return at(patedit::kGridLeft, patedit::kGridTop, patedit::kGridWidth, patedit::kGridHeight);
  }
  SDL_Rect prompt() const { return at(0, 384, 640, 16); }

  // Plain stores, row by row: SDL_FillRect's streaming stores cost several times as
  // much on rectangles as small as a cell.
  void fill(const SDL_Rect& r, int colour) {
    const Uint32 c = colours[colour & 15];
    auto* base = static_cast<Uint8*>(surface->pixels);
    for (int y = r.y; y < r.y + r.h; ++y) {
      std::fill_n(reinterpret_cast<Uint32*>(base + static_cast<ptrdiff_t>(y) * surface->pitch) + r.x,
                  r.w, c);
    }
  }
  void present(const SDL_Rect* rects, int n) { SDL_UpdateWindowSurfaceRects(window, rects, n); }
};

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  Bare b;
  b.window = bare::openWindow("bare_surface", b.scale);
  b.surface = b.window ? SDL_GetWindowSurface(b.window) : nullptr;
  if (!b.surface) return 1;
  b.colours = bare::surfaceColours(b.surface);
  constexpr int kWhite = 15;
  constexpr int kCyan = 11;

  // The grid of the editor: lines one screen pixel wide, (128, 7) to (512, 392).
  SDL_FillRect(b.surface, nullptr, b.colours[0]);
  for (int j = 0; j <= patedit::kGridCells; ++j) {
    const int at = patedit::kCellSize * j;
    b.fill(b.at(patedit::kGridLeft, patedit::kGridTop + at, patedit::kGridWidth, 1), kWhite);
    b.fill(b.at(patedit::kGridLeft + at, patedit::kGridTop, 1, patedit::kGridHeight), kWhite);
  }
  int col = 0;
  int row = 0;
  int colour = kWhite;
  int painted[16][16] = {};
  b.fill(b.cell(col, row), kCyan);
  SDL_UpdateWindowSurface(b.window);

  char asked = 0;    // the prompt waiting for y: 'f' or 'l'
  bool naming = false;
  std::string name;  // the file name being typed
  for (SDL_Event e; SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(b.window);
      continue;
    }
    if (e.type != SDL_KEYDOWN) continue;
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_ESCAPE) break;
    if (naming) {
      if (k == SDLK_RETURN) {
        naming = false;
        int colours[16][16];
        if (bare::readPattern(name, colours)) {
          for (int c = 0; c < 16; ++c) {
            for (int r = 0; r < 16; ++r) {
              painted[c][r] = colours[c][r];
              b.fill(b.cell(c, r), colours[c][r]);
            }
          }
        }
        b.fill(b.prompt(), 0);
        const SDL_Rect rects[2] = {b.grid(), b.prompt()};
        b.present(rects, 2);
      } else if (k >= SDLK_a && k <= SDLK_z) {
        name += static_cast<char>(k);
        const SDL_Rect echo = b.at(8 * static_cast<int>(name.size()), 384, 8, 16);
        b.fill(echo, kWhite);
        b.present(&echo, 1);
      }
      continue;
    }
    if (k == SDLK_f || k == SDLK_l || k == SDLK_y) {
      const SDL_Rect line = b.prompt();
      b.fill(line, 0);
      b.fill(b.at(0, 384, 160, 16), kWhite);
      if (k == SDLK_y && asked == 'f') {
        for (int c = 0; c < 16; ++c) {
          for (int r = 0; r < 16; ++r) {
            painted[c][r] = colour;
            b.fill(b.cell(c, r), colour);
          }
        }
        b.fill(line, 0);
        const SDL_Rect rects[2] = {b.grid(), line};
        b.present(rects, 2);
      } else {
        b.present(&line, 1);
      }
      if (k == SDLK_y && asked == 'l') {
        naming = true;
        name.clear();
      }
      asked = k == SDLK_y ? 0 : static_cast<char>(k);
      continue;
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
      colour = static_cast<int>(k - SDLK_0);
      const SDL_Rect swatch = b.at(10, 200, 101, 101);
      b.fill(swatch, colour);
      b.present(&swatch, 1);
      continue;
    }
    if (k != SDLK_RIGHT && k != SDLK_LEFT && k != SDLK_DOWN && k != SDLK_UP && k != SDLK_RETURN)
      continue;
    SDL_Rect old = b.cell(col, row);
    const int oldColour = painted[col][row];
    if (k == SDLK_RIGHT) col = std::min(col + 1, 15);
    if (k == SDLK_LEFT) col = std::max(col - 1, 0);
    if (k == SDLK_DOWN) row = std::min(row + 1, 15);
    if (k == SDLK_UP) row = std::max(row - 1, 0);
    if (k == SDLK_RETURN) painted[col][row] = kWhite;
    SDL_Rect now = b.cell(col, row);
    b.fill(old, oldColour);
    b.fill(now, kCyan);
    const SDL_Rect changed[2] = {old, now};
    b.present(changed, 2);
  }
  SDL_DestroyWindow(b.window);
  SDL_Quit();
  return 0;
}
