// The page's PNG encoder (web/png_encode.cpp, stored deflate blocks), built for this
// machine and read back with libpng: every pixel in its palette colour.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png_encode.h"

namespace patedit {
namespace {

Palette testPalette() {
  Palette p;
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] = {static_cast<uint8_t>(i * 16 + 1), static_cast<uint8_t>(255 - i * 7),
            static_cast<uint8_t>(i * i)};
  }
  return p;
}

// A seeded image of the colour numbers, with high bits set that the encoder must drop.
IndexedImage imageOf(int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  uint32_t state = 12345U + static_cast<uint32_t>(width * 31 + height);
  for (int i = 0; i < width * height; ++i) {
    state = state * 1103515245U + 12345U;
    image.pixels.push_back(static_cast<uint8_t>(state >> 16));
  }
  return image;
}

struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Decoded decode(const std::string& png) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

struct Case {
  int width, height, tile;
};

class StoredPng : public ::testing::TestWithParam<Case> {};

TEST_P(StoredPng, ReadsBackAsEveryPixelInItsColour) {
  const Case c = GetParam();
  const Palette palette = testPalette();
  const IndexedImage image = imageOf(c.width, c.height);
  const std::string png = encodeIndexedPng(image, palette, c.tile);
  ASSERT_FALSE(png.empty());
  const Decoded d = decode(png);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, c.width * c.tile);
  ASSERT_EQ(d.height, c.height * c.tile);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const Rgb want = palette[image.at(x % c.width, y % c.height) & 15];
      const uint8_t* got = &d.rgb[static_cast<size_t>((y * d.width + x) * 3)];
      ASSERT_EQ(got[0], want.r) << x << "," << y;
      ASSERT_EQ(got[1], want.g) << x << "," << y;
      ASSERT_EQ(got[2], want.b) << x << "," << y;
    }
  }
}

// One pixel; an odd width (half a byte left over); a tiled pattern as the page exports
// it; and rows that take more than one stored block of 65535 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, StoredPng,
                         ::testing::Values(Case{1, 1, 1}, Case{3, 2, 1}, Case{5, 3, 3},
                                           Case{128, 128, 1}, Case{16, 16, 8},
                                           Case{1001, 300, 1}));

TEST(StoredPng, RefusesWhatIsNoImage) {
  const Palette palette = testPalette();
  IndexedImage shortPixels = imageOf(4, 4);
  shortPixels.pixels.pop_back();
  EXPECT_TRUE(encodeIndexedPng(shortPixels, palette).empty());
  EXPECT_TRUE(encodeIndexedPng(imageOf(0, 4), palette).empty());
  EXPECT_TRUE(encodeIndexedPng(imageOf(4, 4), palette, 0).empty());
  EXPECT_TRUE(encodeIndexedPng(imageOf(2, 1), palette, kMaxPngSide / 2 + 1).empty());
}

}  // namespace
}  // namespace patedit
