/*
 * Encodes the frame before opening the file, so that a failed encoding leaves an existing file as
 * it was.
 */
#include "screen_file.h"

#include <cstdio>

#include "screen_png.h"

namespace patedit {

bool writeScreenPng(const std::string& path, const std::vector<uint8_t>& frame, const Palette& palette) {
  const std::string png = encodeScreenPng(frame, palette);
  if (png.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing comes first, so it happens even after a short write.
  return std::fclose(f) == 0 && written;
}

}  // namespace patedit
