/*
 * Turns a frame of colour numbers into an unscaled SDL picture, then lets SDL stretch it into
 * place and present it, through the window's surface when the canvas has one and through the
 * renderer otherwise. The picture and the texture live for one call only.
 */
#include "window_overlay.h"

#include <cstring>

#include "graphics.h"

namespace patedit {

void showOverFrame(const Canvas& canvas, const std::vector<uint8_t>& frame) {
  // The picture takes the surface's own pixel format, so the ready-mapped values in canvas.colours
  // can be copied in unchanged; for a renderer they have to be ARGB8888 values.
  const Uint32 format =
      canvas.surface ? canvas.surface->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
  const int depth = canvas.surface ? canvas.surface->format->BitsPerPixel : 32;
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, depth, format);
  if (!picture) return;
  const auto bpp = static_cast<size_t>(picture->format->BytesPerPixel);
  if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
  for (int y = 0; y < kScreenHeight; ++y) {
    // Rows are found by pitch, which may be larger than the width times the bytes per pixel.
    uint8_t* row = static_cast<uint8_t*>(picture->pixels) + static_cast<ptrdiff_t>(y) * picture->pitch;
    for (int x = 0; x < kScreenWidth; ++x) {
      // The low bytes of the mapped pixel, as SDL stores pixels of every depth.
      const uint32_t c = (*canvas.colours)[frame[static_cast<size_t>(y * kScreenWidth + x)] & 15];
      std::memcpy(row + static_cast<size_t>(x) * bpp, &c, bpp);
    }
  }
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
  SDL_Rect where{canvas.left, canvas.top, kScreenWidth * canvas.scale,
                 kScreenHeight * canvas.scale};
  if (canvas.surface) {
    // Same format on both sides: SDL stretches by nearest pixel, as the window scales.
    SDL_BlitScaled(picture, nullptr, canvas.surface, &where);
    SDL_UpdateWindowSurface(canvas.window);
  } else if (SDL_Texture* texture = SDL_CreateTextureFromSurface(canvas.renderer, picture)) {
    SDL_SetRenderDrawColor(canvas.renderer, 0, 0, 0, 255);
    SDL_RenderClear(canvas.renderer);
    SDL_RenderCopy(canvas.renderer, texture, nullptr, &where);
    SDL_RenderPresent(canvas.renderer);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(picture);
}

}  // namespace patedit
