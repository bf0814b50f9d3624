// The window's scaler: colour numbers drawn into plain memory at every depth and
// scale, the pixels read back against each colour number's own square.
#include "pixel_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace patedit {
namespace {

// Distinct colours in every byte, so that a pixel taken from a neighbour or a byte
// from the wrong place shows.
std::array<uint32_t, 16> colours() {
  std::array<uint32_t, 16> c{};
  for (uint32_t i = 0; i < 16; ++i) c[i] = 0xA0000000U | (i * 0x11U) << 16 | (i + 1) << 8 | (0xF0 - i);
  return c;
}

// Rows of `width` colour numbers, of which `used` are drawn, with the high bits set at random (only the low 4 count), runs
// of one colour eight long and longer, rows the same as the one above, a row that
// differs from the one above only in its high bits, and one only in its last colour.
std::vector<uint8_t> fixture(int width, int used, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> px(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &px[static_cast<size_t>(y * width)];
    if (y % 4 == 1 || y % 4 == 3) {
      std::memcpy(row, row - width, static_cast<size_t>(width));
      if (y % 4 == 3) row[used - 1] = static_cast<uint8_t>((row[used - 1] + 1) & 15);
      continue;
    }
    if (y % 4 == 2) {
      for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>((row[x - width] & 15) | 0x30);
      continue;
    }
    for (int x = 0; x < width;) {
      const int run = static_cast<int>(random() % 12) + 1;
      const auto colour = static_cast<uint8_t>(random() % 16);
      for (int k = 0; k < run && x < width; ++k, ++x)
        row[x] = static_cast<uint8_t>(colour | (random() % 16) << 4);
    }
  }
  return px;
}

struct ScaleCase {
  int bytesPerPixel;
  int scale;
  int width;  // colour numbers a row: a whole number of eights, or a tail after them
};

class PixelScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(PixelScaleTest, EveryPixelIsItsColourNumbersColour) {
  const ScaleCase c = GetParam();
  const int height = 9;
  const std::vector<uint8_t> src = fixture(c.width + 3, c.width, height, 27u + static_cast<unsigned>(c.width));
  const int srcPitch = c.width + 3;  // a row is read only up to its width
  PixelScaler scaler;
  scaler.set(colours(), c.bytesPerPixel, c.scale);
  const int lineBytes = c.width * c.scale * c.bytesPerPixel;
  // Bytes past each line that must stay untouched; a whole number of pixels of any
  // depth, so that each line starts aligned as a surface's lines do.
  const int pitch = lineBytes + 12;
  constexpr uint8_t kUntouched = 0x5A;
  std::vector<uint8_t> out(static_cast<size_t>(pitch * height * c.scale), kUntouched);
  scaler.rows(src.data(), srcPitch, c.width, height, out.data(), pitch);

  const std::array<uint32_t, 16> want = colours();
  for (int y = 0; y < height * c.scale; ++y) {
    const uint8_t* line = &out[static_cast<size_t>(y * pitch)];
    for (int x = 0; x < c.width * c.scale; ++x) {
      const uint8_t number = src[static_cast<size_t>(y / c.scale * srcPitch + x / c.scale)];
      uint32_t pixel = 0;
      std::memcpy(&pixel, line + x * c.bytesPerPixel, static_cast<size_t>(c.bytesPerPixel));
      const uint32_t mask = c.bytesPerPixel == 4 ? ~0U : (1U << (8 * c.bytesPerPixel)) - 1;
      ASSERT_EQ(pixel, want[number & 15] & mask) << "pixel (" << x << ", " << y << ")";
    }
    for (int b = lineBytes; b < pitch; ++b) ASSERT_EQ(line[b], kUntouched) << "line " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndScales, PixelScaleTest,
    testing::Values(ScaleCase{4, 1, 640}, ScaleCase{4, 2, 385}, ScaleCase{4, 3, 40},
                    ScaleCase{4, 4, 17}, ScaleCase{4, 5, 24}, ScaleCase{4, 6, 9},
                    ScaleCase{4, 2, 1}, ScaleCase{4, 1, 7}, ScaleCase{3, 1, 33},
                    ScaleCase{3, 2, 16}, ScaleCase{2, 3, 21}, ScaleCase{2, 1, 8},
                    ScaleCase{1, 2, 13}, ScaleCase{1, 4, 8}, ScaleCase{3, 2, 70},
                    ScaleCase{2, 1, 64}, ScaleCase{1, 3, 65}, ScaleCase{4, 2, 63}),
    [](const testing::TestParamInfo<ScaleCase>& info) {
      return std::to_string(info.param.bytesPerPixel * 8) + "bit_scale" +
             std::to_string(info.param.scale) + "_width" + std::to_string(info.param.width);
    });

// A line alone, as the tiles window draws one and copies it to every repeat.
TEST(PixelScale, LineAloneAndColoursChanged) {
  PixelScaler scaler;
  std::array<uint32_t, 16> c = colours();
  scaler.set(c, 4, 2);
  const uint8_t src[3] = {0x01, 0xF2, 0x0F};
  std::array<uint32_t, 6> out{};
  scaler.line(src, 3, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, (std::array<uint32_t, 6>{c[1], c[1], c[2], c[2], c[15], c[15]}));
  c[2] = 0x12345678;  // a palette change takes effect at the next set
  scaler.set(c, 4, 2);
  scaler.line(src, 3, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out[2], 0x12345678U);
  EXPECT_EQ(scaler.scale(), 2);
  scaler.set(c, 4, 0);  // no scale below 1
  EXPECT_EQ(scaler.scale(), 1);
}

}  // namespace
}  // namespace patedit
