/*
 * Decodes a PNG held in memory into palette indices or RGBA bytes. decodePng first has
 * checkPngFile vet the bytes, then sets up libpng with callbacks that share one Input: readBytes
 * feeds libpng from it, and onError leaves the message through it. decodeInto drives libpng and
 * turns its errors into false; the caller's picture is replaced only after full success.
 */
#include "png_decode.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "png_header.h"

namespace patedit {

namespace {

struct Input {
  std::string_view bytes;
  size_t pos = 0;
  std::string* error;
};

void readBytes(png_structp png, png_bytep out, png_size_t size) {
  auto* input = static_cast<Input*>(png_get_io_ptr(png));
  // pos never passes the end, so the subtraction cannot wrap; png_error does not return, so the
  // copy stays within bytes.
  if (size > input->bytes.size() - input->pos) png_error(png, "the file ends too early");
  std::memcpy(out, input->bytes.data() + input->pos, size);
  input->pos += size;
}

// libpng's message, kept for the caller; libpng then longjmps back.
void onError(png_structp png, png_const_charp message) {
  *static_cast<Input*>(png_get_error_ptr(png))->error = message;
  // libpng requires that an error handler does not return.
  png_longjmp(png, 1);
}

void onWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The decoding proper. setjmp is here, and everything changed after it lives in the
// caller, so a longjmp out of libpng leaves no object half-changed in this frame.
bool decodeInto(png_structp png, png_infop info, DecodedPng* out, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  out->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (out->indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    for (int i = 0; i < count; ++i) out->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    out->alpha.assign(out->palette.size(), 255);
    png_bytep trans = nullptr;
    int transCount = 0;
    if (png_get_tRNS(png, info, &trans, &transCount, nullptr) == PNG_INFO_tRNS) {
      // The chunk may list fewer entries than the palette: 3 values for 16 colours leave entries 3
      // to 15 at 255.
      for (int i = 0; i < transCount && i < count; ++i) out->alpha[static_cast<size_t>(i)] = trans[i];
    }
    // Spreads 1, 2 and 4-bit indices to a byte each without scaling them, so they still index the
    // palette.
    png_set_packing(png);
  } else {
    // These steps bring the other formats to 8-bit RGBA: a 1-bit grey pixel becomes 0 or 255, then
    // three equal channels, then gets its alpha.
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // where the image has no alpha
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const auto width = static_cast<size_t>(out->width);
  const auto height = static_cast<size_t>(out->height);
  const size_t perPixel = out->indexed ? 1 : 4;
  // The buffer is sized for this layout, and a longer row would make libpng write past its place:
  // 10 pixels must take 10 bytes indexed or 40 as RGBA.
  if (png_get_rowbytes(png, info) != width * perPixel) png_error(png, "unexpected row layout");
  std::vector<uint8_t>& pixels = out->indexed ? out->indices : out->rgba;
  pixels.resize(width * height * perPixel);
  rows->resize(height);
  // These point into pixels, which must not be resized from here on.
  for (size_t y = 0; y < height; ++y) (*rows)[y] = pixels.data() + y * width * perPixel;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool decodePng(std::string_view bytes, int maxSide, DecodedPng& image, std::string& error) {
  if (!checkPngFile(bytes, maxSide, error)) return false;
  std::string libpngError;
  Input input{bytes, 0, &libpngError};
  DecodedPng out;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  png_set_read_fn(png, &input, readBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  const bool ok = decodeInto(png, info, &out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = "not a readable PNG file (" + libpngError + ")";
    return false;
  }
  image = std::move(out);
  return true;
}

}  // namespace patedit
