#pragma once
// The one indexed-colour PNG encoder: the pixel values stay the colour numbers and the
// palette says what they look like. A build without libpng (the browser's) supplies
// its own definition of this one function.
#include <cstddef>
#include <cstdint>
#include <string>

#include "indexed_image.h"
#include "palette.h"

namespace patedit {

// No side of an encoded image may be longer (PNG allows more; nothing here needs it).
constexpr int kMaxPngSide = 1 << 16;

// Whether encodeIndexedPng can encode `image` tiled `tile` x `tile` times: here, so that
// the encoder with libpng and the one without refuse the same images.
inline bool encodableAsPng(const IndexedImage& image, int tile) {
  return image.width > 0 && image.height > 0 && tile >= 1 &&
         static_cast<int64_t>(image.width) * tile <= kMaxPngSide &&
         static_cast<int64_t>(image.height) * tile <= kMaxPngSide &&
         image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

// The PNG bytes of `image` repeated `tile` x `tile` times: 4-bit indexed colour whose
// 16 palette entries are `palette` in order; a pixel keeps its low 4 bits. Empty for
// an image whose pixels do not fill width x height, a side (tiled) of 0 or above
// kMaxPngSide, and when libpng fails.
std::string encodeIndexedPng(const IndexedImage& image, const Palette& palette, int tile = 1);

}  // namespace patedit
