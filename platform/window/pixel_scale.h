#pragma once
// Colour numbers to a window surface's pixels at a whole scale: the editor's window
// and the tiles window both draw through it. No SDL here, so a test draws into plain
// memory and reads the pixels back.
#include <array>
#include <cstdint>
#include <vector>

namespace patedit {

class PixelScaler {
 public:
  // The 16 colours as the surface's pixel values (the low `bytesPerPixel` bytes of each,
  // as the surface stores them), and the scale, at least 1.
  void set(const std::array<uint32_t, 16>& colours, int bytesPerPixel, int scale);
  int scale() const { return scale_; }
  int bytesPerPixel() const { return bytes_; }

  // One line of pixels: `n` colour numbers from `src` (their low 4 bits), each `scale`
  // pixels wide, to `dst`.
  void line(const uint8_t* src, int n, uint8_t* dst) const;

  // `count` rows of `n` colour numbers, `srcPitch` bytes apart, each to `scale` lines of
  // `dst`, `dstPitch` bytes apart. A row of 64 or more the same as the one above it is
  // copied from the line drawn for that one, not scaled again.
  void rows(const uint8_t* src, int srcPitch, int n, int count, uint8_t* dst, int dstPitch) const;

 private:
  // The largest scale drawn through the table of colour pairs: beyond it a pair of
  // scaled pixels is long enough for a plain fill to cost as little.
  static constexpr int kPairScales = 4;

  std::array<uint32_t, 16> colours_{};
  int bytes_ = 4;
  int scale_ = 1;
  // On 32-bit surfaces at scales up to kPairScales: for each pair of colour numbers
  // (first << 4 | second) its 2 x scale pixels; empty otherwise.
  std::vector<uint32_t> pairs_;
};

}  // namespace patedit
