#pragma once
// The one indexed-colour PNG encoder: the pixel values stay the colour numbers and the
// palette says what they look like. A build without libpng (the browser's) supplies
// its own definition of this one function.
#include <string>

#include "indexed_image.h"
#include "palette.h"

namespace patedit {

// No side of an encoded image may be longer (PNG allows more; nothing here needs it).
constexpr int kMaxPngSide = 1 << 16;

// The PNG bytes of `image` repeated `tile` x `tile` times: 4-bit indexed colour whose
// 16 palette entries are `palette` in order; a pixel keeps its low 4 bits. Empty for
// an image whose pixels do not fill width x height, a side (tiled) of 0 or above
// kMaxPngSide, and when libpng fails.
std::string encodeIndexedPng(const IndexedImage& image, const Palette& palette, int tile = 1);

}  // namespace patedit
