/*
 * Paints the icon on a temporary surface that SDL takes the window's icon from; pixels that do not
 * fill the sides, or a failed allocation, leave the window's icon as it was.
 */
#include "icon_surface.h"

namespace patedit {

void setWindowIcon(SDL_Window* window, const IndexedImage& icon,
                   const std::array<uint32_t, 16>& rgb) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
    return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  for (int y = 0; y < icon.height; ++y) {
    // The pitch is in bytes and may exceed width * 4, so the row is found before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
    // The colours carry no alpha, so it is set to opaque here; the mask keeps the index within the
    // 16 entries.
    for (int x = 0; x < icon.width; ++x) row[x] = 0xFF000000U | rgb[icon.at(x, y) & 15];
  }
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace patedit
