/*
 * Checks a PNG's bytes without decoding them. checkPngHeader looks at the signature and the sides;
 * checkPngFile runs it first, then walks the chunks from byte 8 to IEND, testing each one's bounds
 * before its CRC is computed. The first fault found decides the message in error.
 */
#include "png_header.h"

#include <array>
#include <cstdint>

namespace patedit {

namespace {

constexpr std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // The subtraction gives a mask of all ones when the low bit is set, else zero, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320U & (0U - (c & 1U)));
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = crcTable();

uint32_t be32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  // Without the cast a byte above 0x7F could be sign-extended and spoil the higher bytes; 00 00 01
  // 00 gives 256.
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

uint32_t pngCrc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFU;
  for (const char b : bytes) crc = kCrcTable[(crc ^ static_cast<uint8_t>(b)) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

bool checkPngHeader(std::string_view bytes, int maxSide, std::string& error) {
  if (!hasPngSignature(bytes)) {
    error = "not a PNG file";
    return false;
  }
  // The sides are checked here, before a decoder allocates anything, for a message that
  // says what is wrong: libpng's own limit check reports only "Invalid IHDR data".
  if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
    // Signature (8), length (4) and type (4) put the width at 16 and the height at 20.
    const uint32_t width = be32(bytes, 16);
    const uint32_t height = be32(bytes, 20);
    if (width > static_cast<uint32_t>(maxSide) || height > static_cast<uint32_t>(maxSide)) {
      error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels; no side may exceed " + std::to_string(maxSide);
      return false;
    }
  }
  // Bytes too short to hold the sides pass here; checkPngFile refuses them.
  return true;
}

bool checkPngFile(std::string_view bytes, int maxSide, std::string& error) {
  if (!checkPngHeader(bytes, maxSide, error)) return false;
  const auto refuse = [&error](const std::string& why) {
    error = "not a readable PNG file (" + why + ")";
    return false;
  };
  // A chunk: its length, its type, its data, and the CRC of the type and the data.
  constexpr uint32_t kMaxLength = 0x7FFFFFFFU;
  bool imageData = false;
  for (size_t at = 8; at < bytes.size();) {
    if (bytes.size() - at < 8) return refuse("it ends inside a chunk's header");
    const uint32_t length = be32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
      return refuse("a chunk's type is not four letters");
    const std::string name(type);
    if (at == 8 && (type != "IHDR" || length != 13)) return refuse("it does not begin with its IHDR chunk");
    if (length > kMaxLength) return refuse("its " + name + " chunk is longer than a chunk may be");
    // The header test above keeps the subtraction from wrapping; the 4 is the CRC, so an IHDR of
    // 13 bytes needs 17 more.
    if (bytes.size() - at - 8 < static_cast<size_t>(length) + 4) return refuse("it ends inside its " + name + " chunk");
    if (pngCrc32(bytes.substr(at + 4, 4 + static_cast<size_t>(length))) != be32(bytes, at + 8 + length))
      return refuse("its " + name + " chunk is damaged: its CRC is wrong");
    if (type == "IDAT") imageData = true;
    if (type == "IEND") return imageData ? true : refuse("it has no image data (IDAT chunk)");
    // Length, type and CRC take 12 bytes: after an IHDR of 13 the next chunk is at 8 + 25 = 33.
    at += 12 + static_cast<size_t>(length);
  }
  return refuse(bytes.size() == 8 ? "it has nothing after its signature" : "it ends before its IEND chunk");
}

}  // namespace patedit
