#pragma once
// The window's icon handed to SDL: colour numbers turned into colours.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "indexed_image.h"

namespace patedit {

// Sets `icon` (colour numbers) as the window's icon in the colours `rgb` (0xRRGGBB).
void setWindowIcon(SDL_Window* window, const IndexedImage& icon,
                   const std::array<uint32_t, 16>& rgb);

}  // namespace patedit
