#include "png_export.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "disk.h"
#include "editor.h"
#include "graphics.h"
#include "headless.h"
#include "screen.h"

namespace patedit {

void cellLooks(const Pattern& pattern, CellLook looks[16][16]) {
  // An editor just started has drawn its swatch in style 0 and colour 0 before any load.
  CellLook last{0, 0};
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      const int16_t colour = pattern.place[c][cc];
      const int16_t style = pattern.placestyle[c][cc];
      if (colour == 0 && style == 0) {
        looks[c][cc] = {0, 0};
        continue;
      }
      if (style >= 0 && style <= 11) last = {style, static_cast<uint8_t>(colour & 15)};
      looks[c][cc] = last;
    }
  }
}

IndexedImage renderCells(const Pattern& pattern, int cell) {
  IndexedImage image;
  image.width = image.height = 16 * cell;
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  if (cell == 1) {
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        image.pixels[static_cast<size_t>(cc * 16 + c)] =
            static_cast<uint8_t>(pattern.place[c][cc] & 15);
      }
    }
    return image;
  }
  CellLook looks[16][16];
  cellLooks(pattern, looks);
  uint8_t* out = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    const int cc = y / cell;
    int x = 0;
    for (int c = 0; c < 16; ++c) {
      const CellLook& look = looks[c][cc];
      const unsigned bits = kFillPatterns[static_cast<size_t>(look.style)][static_cast<size_t>(y & 7)];
      for (const int end = x + cell; x < end; ++x) {
        *out++ = (bits >> (7 - (x & 7))) & 1U ? look.colour : 0;
      }
    }
  }
  return image;
}

IndexedImage renderGrid(const Pattern& pattern) {
  // The editor draws on a headless screen; it never reads a key or touches a file here.
  auto display = std::make_unique<Headless>();
  auto screen = std::make_unique<Screen>(*display, stderr);
  Disk disk;
  auto editor = std::make_unique<Editor>(*screen, disk);
  int16_t gd = 0;
  int16_t gm = 0;
  screen->gfx.initgraph(&gd, &gm, "");
  // The fill in force when an editor just started loads a file: its swatch's.
  screen->gfx.setfillstyle(0, 0);
  std::memcpy(editor->place, pattern.place, sizeof editor->place);
  std::memcpy(editor->placestyle, pattern.placestyle, sizeof editor->placestyle);
  editor->flame();
  editor->repaintAll();

  IndexedImage image;
  image.width = kGridWidth;
  image.height = kGridHeight;
  image.pixels.reserve(static_cast<size_t>(kGridWidth * kGridHeight));
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      // The screen shows the low 4 bits of what the surface holds.
      image.pixels.push_back(screen->gfx.pixel(kGridLeft + x, kGridTop + y) & 15);
    }
  }
  return image;
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void noFlush(png_structp) {}

}  // namespace

std::string encodePng(const IndexedImage& image, int tile) {
  std::string bytes;
  if (image.width <= 0 || image.height <= 0 || tile < 1 ||
      static_cast<int64_t>(std::max(image.width, image.height)) * tile > kMaxImageSide ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    return bytes;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One row of the tiled image, filled before setjmp so that longjmp leaves it intact.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * static_cast<size_t>(tile));
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * tile),
               static_cast<png_uint_32>(image.height * tile), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (size_t i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_set_packing(png);
  for (int y = 0; y < image.height * tile; ++y) {
    const uint8_t* source = image.pixels.data() + static_cast<size_t>((y % image.height) * image.width);
    for (int t = 0; t < tile; ++t) {
      std::copy(source, source + image.width, row.begin() + static_cast<std::ptrdiff_t>(t * image.width));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace patedit
