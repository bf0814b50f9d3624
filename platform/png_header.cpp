#include "png_header.h"

#include <cstdint>

namespace patedit {

bool checkPngHeader(std::string_view bytes, int maxSide, std::string& error) {
  if (!bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
    error = "not a PNG file";
    return false;
  }
  // The sides are checked here, before a decoder allocates anything, for a message that
  // says what is wrong: libpng's own limit check reports only "Invalid IHDR data".
  if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
    const auto side = [bytes](size_t at) {
      uint32_t v = 0;
      for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
      return v;
    };
    const uint32_t width = side(16);
    const uint32_t height = side(20);
    if (width > static_cast<uint32_t>(maxSide) || height > static_cast<uint32_t>(maxSide)) {
      error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels; no side may exceed " + std::to_string(maxSide);
      return false;
    }
  }
  return true;
}

}  // namespace patedit
