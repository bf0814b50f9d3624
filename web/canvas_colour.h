#pragma once
// A colour as the canvas holds it in memory (ImageData): red, green, blue, alpha in
// byte order, so a little-endian word 0xAABBGGRR, opaque.
#include <cstdint>

namespace patedit {

constexpr uint32_t canvasWord(uint32_t rgb) {
  return 0xFF000000U | (rgb & 0xFFU) << 16 | (rgb & 0xFF00U) | (rgb >> 16 & 0xFFU);
}

}  // namespace patedit
