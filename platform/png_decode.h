#pragma once
// PNG files read back, whatever their colour type and depth, for importing pictures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palette.h"

namespace patedit {

struct DecodedPng {
  int width = 0;
  int height = 0;
  // An indexed image keeps its palette indices, one a byte, with its palette and the
  // alpha of each entry (255 where the file gives none). Every other image is
  // turned into 8-bit red, green, blue and alpha, four bytes a pixel.
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::vector<Rgb> palette;
  std::vector<uint8_t> alpha;
  std::vector<uint8_t> rgba;
};

// Decodes the PNG `bytes`: grey, grey with alpha, RGB, RGBA and indexed, 1-16 bits, a
// transparency chunk included; interlaced images too. False with `error` saying why
// when the bytes are not a whole PNG, or a side exceeds `maxSide`.
bool decodePng(std::string_view bytes, int maxSide, DecodedPng& image, std::string& error);

}  // namespace patedit
