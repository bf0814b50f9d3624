#pragma once
// A picture in colour numbers, one byte a pixel, rows from the top.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace patedit {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

}  // namespace patedit
