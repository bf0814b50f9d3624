// The indexed-colour PNG encoder for the page, where there is no libpng or zlib: the
// image data goes into stored (uncompressed) deflate blocks. A 128 x 128 export is
// 8 KB this way, and the server's gzip compresses the download no more than needed.
#include "png_encode.h"

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "png_header.h"

namespace patedit {

namespace {

void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFFU);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out += type;
  out += data;
  put32(out, pngCrc32(std::string_view(out).substr(typeAt)));
}

// The zlib stream of `raw` in stored blocks, with its Adler-32.
std::string storedZlib(const std::string& raw) {
  constexpr size_t kBlock = 65535;
  std::string z = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = raw.size() - at < kBlock ? raw.size() - at : kBlock;
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>(~n >> 8 & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1;
  uint32_t b = 0;
  for (const char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521U;
    b = (b + a) % 65521U;
  }
  put32(z, b << 16 | a);
  return z;
}

}  // namespace

std::string encodeIndexedPng(const IndexedImage& image, const Palette& palette, int tile) {
  if (!encodableAsPng(image, tile)) return {};
  try {
    const auto sourceWidth = static_cast<size_t>(image.width);
    const size_t width = sourceWidth * static_cast<size_t>(tile);
    const size_t height = static_cast<size_t>(image.height) * static_cast<size_t>(tile);
    const size_t rowBytes = (width + 1) / 2;
    // Each row: filter type 0, then two pixels a byte, the left one in the high nibble.
    std::string raw;
    raw.reserve((rowBytes + 1) * height);
    for (size_t y = 0; y < height; ++y) {
      const uint8_t* source = image.pixels.data() + (y % static_cast<size_t>(image.height)) * sourceWidth;
      raw += '\0';
      for (size_t x = 0; x < width; x += 2) {
        const unsigned left = source[x % sourceWidth] & 15U;
        const unsigned right = x + 1 < width ? source[(x + 1) % sourceWidth] & 15U : 0U;
        raw += static_cast<char>(left << 4 | right);
      }
    }
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header += std::string{'\x04', '\x03', '\0', '\0', '\0'};  // 4 bits, palette, no interlace
    std::string colours;
    for (const Rgb& c : palette) {
      colours += static_cast<char>(c.r);
      colours += static_cast<char>(c.g);
      colours += static_cast<char>(c.b);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "PLTE", colours);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", "");
    return png;
  } catch (const std::bad_alloc&) {
    return {};  // the page's memory is fixed; a huge image does not fit
  }
}

}  // namespace patedit
