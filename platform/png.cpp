/*
 * Saves a frame of one colour number a byte as a 16-colour palette PNG, its colours taken from
 * kPalette. The size check comes first, so a frame of the wrong size creates no file; later libpng
 * errors jump back to one cleanup branch.
 */
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics.h"
#include "headless.h"

namespace patedit {

bool writeScreenPng(const std::string& path, const std::vector<uint8_t>& frame) {
  if (frame.size() != static_cast<size_t>(kScreenWidth * kScreenHeight)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // The casts drop the higher bits: 0x102030 gives 0x10, 0x20 and 0x30.
    palette[i].red = static_cast<png_byte>(kPalette[static_cast<size_t>(i)] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[static_cast<size_t>(i)] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[static_cast<size_t>(i)]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  // The frame's pixels take a byte each; libpng packs two into one.
  png_set_packing(png);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, frame.data() + y * kScreenWidth);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written only now, so a failed close fails the save.
  return std::fclose(f) == 0;
}

}  // namespace patedit
