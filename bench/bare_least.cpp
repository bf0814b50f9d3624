// The least an SDL2 program can do for the changes of the editor's keys, the yardstick
// of the instruction counts (bench/count_window.sh). As bench/bare_surface, it opens its
// window at the editor's size, draws on the window's own surface and draws the editor's
// grid once; it waits as the editor's window does (a pump, then a sleep on the X
// connection), and per key draws only what must change:
//   cursor keys, Enter   the cell left and the cell reached, and one status number
//                        (X, Y, or the colour of the cell painted)
//   0-9                  the swatch's square and the colour's number
//   f, l, y              the prompt's place (text rows 2-5 of the panel's columns),
//                        cleared by the y; y after f fills every cell with the current
//                        colour: each kind of the grid's rows (the fill's eight pixel
//                        rows, the line ends below the grid) built once and copied to
//                        every row of its kind
//   a-e                  after l y: the name's echo; Enter then reads the pattern file
//                        of that name and fills every cell in its colour
// Esc or closing the window ends it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "bare_common.h"
#include "grid_geometry.h"

namespace {

using bare::kScreenHeight;
using bare::kScreenWidth;

// The digits of the editor's text font (GNU Unifont), 8 x 16, bit 7 leftmost.
constexpr Uint8 kDigits[10][16] = {
    {0, 0, 0, 0, 0x18, 0x24, 0x42, 0x46, 0x4A, 0x52, 0x62, 0x42, 0x24, 0x18, 0, 0},
    {0, 0, 0, 0, 0x08, 0x18, 0x28, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E, 0, 0},
    {0, 0, 0, 0, 0x3C, 0x42, 0x42, 0x02, 0x0C, 0x10, 0x20, 0x40, 0x40, 0x7E, 0, 0},
    {0, 0, 0, 0, 0x3C, 0x42, 0x42, 0x02, 0x1C, 0x02, 0x02, 0x42, 0x42, 0x3C, 0, 0},
    {0, 0, 0, 0, 0x04, 0x0C, 0x14, 0x24, 0x44, 0x44, 0x7E, 0x04, 0x04, 0x04, 0, 0},
    {0, 0, 0, 0, 0x7E, 0x40, 0x40, 0x40, 0x7C, 0x02, 0x02, 0x02, 0x42, 0x3C, 0, 0},
    {0, 0, 0, 0, 0x1C, 0x20, 0x40, 0x40, 0x7C, 0x42, 0x42, 0x42, 0x42, 0x3C, 0, 0},
    {0, 0, 0, 0, 0x7E, 0x02, 0x02, 0x04, 0x04, 0x04, 0x08, 0x08, 0x08, 0x08, 0, 0},
    {0, 0, 0, 0, 0x3C, 0x42, 0x42, 0x42, 0x3C, 0x42, 0x42, 0x42, 0x42, 0x3C, 0, 0},
    {0, 0, 0, 0, 0x3C, 0x42, 0x42, 0x42, 0x3E, 0x02, 0x02, 0x02, 0x04, 0x38, 0, 0},
};

struct Least {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  int scale = 1;
  int xConnection = -1;
  std::array<Uint32, 16> colours{};

  SDL_Rect at(int x, int y, int w, int h) const {
    return {x * scale, y * scale, w * scale, h * scale};
  }
  SDL_Rect cell(int col, int row) const {
    const patedit::CellRect inside = patedit::cellInterior(col, row);
    return at(inside.left, inside.top, inside.right - inside.left + 1, inside.bottom - inside.top + 1);
  }
  SDL_Rect grid() const {
    return at(patedit::kGridLeft, patedit::kGridTop, patedit::kGridWidth, patedit::kGridHeight);
  }
  SDL_Rect prompt() const { return at(528, 16, 112, 64); }
  Uint32* line(int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                     static_cast<ptrdiff_t>(y) * surface->pitch);
  }
  void fill(const SDL_Rect& r, int colour) {
    const Uint32 c = colours[colour & 15];
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(line(y) + r.x, r.w, c);
  }
  // A status number, two digits at text cell (col, row) counted from 1: its rectangle.
  SDL_Rect number(int col, int row, int value) {
    const int x0 = (col - 1) * 8;
    const int y0 = (row - 1) * 16;
    const int digits[2] = {value / 10 % 10, value % 10};
    const Uint32 ink[2] = {colours[0], colours[15]};
    for (int r = 0; r < 16; ++r) {
      Uint32* out = line((y0 + r) * scale) + x0 * scale;
      for (int d = 0; d < 2; ++d) {
        const unsigned bits = value < 10 && d == 0 ? 0 : kDigits[digits[d]][r];
        for (int i = 7; i >= 0; --i) {
          const Uint32 c = ink[(bits >> i) & 1U];
          for (int k = 0; k < scale; ++k) *out++ = c;
        }
      }
      for (int k = 1; k < scale; ++k)
        std::copy_n(line((y0 + r) * scale) + x0 * scale, 16 * scale, line((y0 + r) * scale + k) + x0 * scale);
    }
    return at(x0, y0, 16, 16);
  }
  void present(const SDL_Rect* rects, int n) { SDL_UpdateWindowSurfaceRects(window, rects, n); }

  // The next event: pumped from X, else a sleep until the X connection has something.
  bool next(SDL_Event& e) {
    for (;;) {
      SDL_PumpEvents();
      if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
      if (xConnection < 0) return SDL_WaitEvent(&e) != 0;
      pollfd p{xConnection, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) return false;
    }
  }
};

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  Least b;
  b.window = bare::openWindow("bare_least", b.scale);
  b.surface = b.window ? SDL_GetWindowSurface(b.window) : nullptr;
  if (!b.surface || b.surface->format->BytesPerPixel != 4) return 1;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(b.window, &wm) && wm.subsystem == SDL_SYSWM_X11)
    b.xConnection = ConnectionNumber(wm.info.x11.display);
  b.colours = bare::surfaceColours(b.surface);
  constexpr int kWhite = 15;
  constexpr int kCyan = 11;
  using patedit::kCellSize;
  using patedit::kGridLeft;
  using patedit::kGridTop;

  SDL_FillRect(b.surface, nullptr, b.colours[0]);
  for (int j = 0; j <= patedit::kGridCells; ++j) {
    const int at = kCellSize * j;
    b.fill(b.at(kGridLeft, kGridTop + at, patedit::kGridWidth, 1), kWhite);
    b.fill(b.at(kGridLeft + at, kGridTop, 1, patedit::kGridHeight), kWhite);
  }
  int col = 0;
  int row = 0;
  int colour = kWhite;
  int painted[16][16] = {};
  b.fill(b.cell(col, row), kCyan);
  SDL_UpdateWindowSurface(b.window);

  // The kinds of the grid's rows after an all-fill, scaled: the fill's eight pixel rows
  // (solid: all alike) and the vertical lines' ends below the grid.
  const int width = patedit::kGridWidth * b.scale;
  std::vector<Uint32> kinds(static_cast<size_t>(9 * width));

  char asked = 0;
  bool naming = false;
  std::string name;
  for (SDL_Event e; b.next(e);) {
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
        const SDL_Rect echo = b.at(528 + 8 * static_cast<int>(name.size()), 64, 8, 16);
        b.fill(echo, kWhite);
        b.present(&echo, 1);
      }
      continue;
    }
    if (k == SDLK_f || k == SDLK_l || k == SDLK_y) {
      const SDL_Rect prompt = b.prompt();
      b.fill(prompt, k == SDLK_y ? 0 : kWhite);
      if (k == SDLK_y && asked == 'f') {
        for (int kind = 0; kind < 8; ++kind)
          std::fill_n(&kinds[static_cast<size_t>(kind * width)], width, b.colours[colour]);
        Uint32* ends = &kinds[static_cast<size_t>(8 * width)];
        std::fill_n(ends, width, b.colours[0]);
        for (int j = 0; j <= patedit::kGridCells; ++j)
          std::fill_n(ends + j * kCellSize * b.scale, b.scale, b.colours[kWhite]);
        for (int y = kGridTop; y <= patedit::kGridLineBottom; ++y) {
          const Uint32* kind = &kinds[static_cast<size_t>(
              (y == patedit::kGridLineBottom ? 8 : y & 7) * width)];
          for (int k2 = 0; k2 < b.scale; ++k2)
            std::copy_n(kind, width, b.line(y * b.scale + k2) + kGridLeft * b.scale);
        }
        for (int c = 0; c < 16; ++c)
          for (int r = 0; r < 16; ++r) painted[c][r] = colour;
        const SDL_Rect rects[2] = {b.grid(), prompt};
        b.present(rects, 2);
      } else {
        b.present(&prompt, 1);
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
      const SDL_Rect rects[2] = {b.at(10, 200, 101, 101), b.number(75, 10, colour)};
      b.fill(rects[0], colour);
      b.present(rects, 2);
      continue;
    }
    if (k != SDLK_RIGHT && k != SDLK_LEFT && k != SDLK_DOWN && k != SDLK_UP && k != SDLK_RETURN)
      continue;
    const SDL_Rect old = b.cell(col, row);
    const int oldColour = painted[col][row];
    if (k == SDLK_RIGHT) col = std::min(col + 1, 15);
    if (k == SDLK_LEFT) col = std::max(col - 1, 0);
    if (k == SDLK_DOWN) row = std::min(row + 1, 15);
    if (k == SDLK_UP) row = std::max(row - 1, 0);
    if (k == SDLK_RETURN) painted[col][row] = kWhite;
    b.fill(old, oldColour);
    b.fill(b.cell(col, row), kCyan);
    SDL_Rect field;
    if (k == SDLK_RETURN) {
      field = b.number(77, 12, painted[col][row]);
    } else if (k == SDLK_RIGHT || k == SDLK_LEFT) {
      field = b.number(75, 7, col);
    } else {
      field = b.number(75, 8, row);
    }
    const SDL_Rect changed[3] = {old, b.cell(col, row), field};
    b.present(changed, 3);
  }
  SDL_DestroyWindow(b.window);
  SDL_Quit();
  return 0;
}
