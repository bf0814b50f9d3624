// The yardstick for the editor's window: the least an SDL2 program can do to show a
// 1280x800 frame and answer keys. It draws on the window's own surface (no renderer,
// no GL), draws the editor's 16x16 grid once, and per key moves a cursor cell and
// presents only the two cells that changed. Esc or closing the window ends it.
#include <SDL.h>

#include <algorithm>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kCell = 48;   // one grid cell at scale 2
constexpr int kLeft = 256;  // the grid's top-left corner at scale 2
constexpr int kTop = 14;

SDL_Rect cellRect(int col, int row) {
  return {kLeft + col * kCell + 2, kTop + row * kCell + 2, kCell - 2, kCell - 2};
}

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare_surface", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
  const Uint32 cyan = SDL_MapRGB(surface->format, 0x55, 0xFF, 0xFF);

  // The grid of the editor, lines 2 pixels wide, reaching (1025, 785) at the bottom right.
  SDL_FillRect(surface, nullptr, black);
  for (int j = 0; j <= 16; ++j) {
    const SDL_Rect h{kLeft, kTop + j * kCell, 16 * kCell + 2, 2};
    const SDL_Rect v{kLeft + j * kCell, kTop, 2, 16 * kCell + 4};
    SDL_FillRect(surface, &h, white);
    SDL_FillRect(surface, &v, white);
  }
  int col = 0;
  int row = 0;
  SDL_Rect cursor = cellRect(col, row);
  SDL_FillRect(surface, &cursor, cyan);
  SDL_UpdateWindowSurface(window);

  bool painted[16][16] = {};
  for (SDL_Event e; SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
      continue;
    }
    if (e.type != SDL_KEYDOWN) continue;
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_ESCAPE) break;
    SDL_Rect old = cellRect(col, row);
    const bool oldPainted = painted[col][row];
    if (k == SDLK_RIGHT) col = std::min(col + 1, 15);
    if (k == SDLK_LEFT) col = std::max(col - 1, 0);
    if (k == SDLK_DOWN) row = std::min(row + 1, 15);
    if (k == SDLK_UP) row = std::max(row - 1, 0);
    if (k == SDLK_RETURN) painted[col][row] = true;
    SDL_Rect now = cellRect(col, row);
    SDL_FillRect(surface, &old, oldPainted ? white : black);
    SDL_FillRect(surface, &now, cyan);
    const SDL_Rect changed[2] = {old, now};
    SDL_UpdateWindowSurfaceRects(window, changed, 2);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
