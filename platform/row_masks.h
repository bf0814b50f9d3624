#pragma once
// Each byte of a glyph's row as the eight pixels it covers: 0xFF under a set bit, the
// leftmost pixel from bit 7. A glyph's row is then drawn with one load and one store.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace patedit {

inline constexpr std::array<std::array<uint8_t, 8>, 256> kRowMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> m{};
  for (size_t bits = 0; bits < 256; ++bits) {
    for (size_t i = 0; i < 8; ++i) m[bits][i] = (bits >> (7 - i)) & 1U ? 0xFF : 0;
  }
  return m;
}();

inline constexpr uint64_t kEachByte = 0x0101010101010101ULL;

// The eight pixels at `at` with those under the set bits of `bits` in `colour`.
inline void inkEight(uint8_t* at, unsigned bits, uint8_t colour) {
  uint64_t mask = 0;
  uint64_t pixels = 0;
  std::memcpy(&mask, kRowMasks[bits & 0xFF].data(), 8);
  std::memcpy(&pixels, at, 8);
  pixels = (pixels & ~mask) | (mask & (colour * kEachByte));
  std::memcpy(at, &pixels, 8);
}

}  // namespace patedit
