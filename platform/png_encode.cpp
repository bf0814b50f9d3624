/*
 * Writes a 4-bit indexed PNG into a string, one row at a time. encodeIndexedPng turns away images
 * that cannot be encoded, sizes the row buffer and owns the libpng structs; encodeInto makes the
 * calls that may longjmp and tiles the image by taking coordinates modulo its sides. A failure
 * gives an empty string, even when some bytes were already appended.
 */
#include "png_encode.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace patedit {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Given because with a null flush function libpng falls back on its own, which takes the io
// pointer for a FILE.
void noFlush(png_structp /*png*/) {}

// The encoding proper. setjmp is here, and everything changed after it lives in the
// caller, so a longjmp out of libpng leaves no object half-changed in this frame.
bool encodeInto(png_structp png, png_infop info, const IndexedImage& image, const Palette& palette,
                int tile, std::vector<png_byte>* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto sourceWidth = static_cast<size_t>(image.width);
  const size_t width = sourceWidth * static_cast<size_t>(tile);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(image.height * tile), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[16];
  for (size_t i = 0; i < 16; ++i) entries[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, entries, 16);
  png_write_info(png, info);
  for (int y = 0; y < image.height * tile; ++y) {
    // With height 8 and tile 2, output row 11 repeats source row 3.
    const uint8_t* source = image.pixels.data() + static_cast<size_t>(y % image.height) * sourceWidth;
    // The pixels are ORed in, so the last row's bits must go first; this also zeroes the spare
    // nibble of an odd width.
    std::fill(row->begin(), row->end(), png_byte{0});
    // Two pixels a byte, the left one in the high nibble.
    for (size_t x = 0; x < width; ++x) {
      // Pixels 3 and 10 side by side become the byte 0x3A.
      const auto value = static_cast<png_byte>(source[x % sourceWidth] & 15);
      (*row)[x / 2] = static_cast<png_byte>((*row)[x / 2] | (x % 2 ? value : value << 4));
    }
    png_write_row(png, row->data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string encodeIndexedPng(const IndexedImage& image, const Palette& palette, int tile) {
  if (!encodableAsPng(image, tile)) return {};
  std::string bytes;
  // Rounded up: 5 pixels need 3 bytes.
  std::vector<png_byte> row((static_cast<size_t>(image.width) * static_cast<size_t>(tile) + 1) / 2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, noFlush);
  const bool ok = encodeInto(png, info, image, palette, tile, &row);
  png_destroy_write_struct(&png, &info);
  if (!ok) return {};
  return bytes;
}

}  // namespace patedit
