#include "indexed_png_read.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace patedit {

namespace {

struct Bytes {
  std::string data;
  size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* b = static_cast<Bytes*>(png_get_io_ptr(png));
  if (b->data.size() - b->at < n) png_error(png, "short");
  std::copy_n(b->data.data() + b->at, n, out);
  b->at += n;
}

}  // namespace

Picture readIndexedPng(const std::string& path) {
  Picture p;
  Bytes bytes;
  std::ifstream in(path, std::ios::binary);
  bytes.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Picture{};
  }
  png_set_read_fn(png, &bytes, readBytes);
  png_read_info(png, info);
  p.width = static_cast<int>(png_get_image_width(png, info));
  p.height = static_cast<int>(png_get_image_height(png, info));
  p.depth = png_get_bit_depth(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colours = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &colours, &n);
    for (int i = 0; i < n; ++i) {
      p.palette.push_back(uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 |
                          colours[i].blue);
    }
    png_set_packing(png);
    p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
      png_read_row(png, &p.pixels[static_cast<size_t>(y * p.width)], nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return p;
}


}  // namespace patedit
