#include "indexed_png_read.h"

#include "png_decode.h"
#include "test_files.h"

namespace patedit {

Picture readIndexedPng(const std::string& path) {
  const std::string bytes = test::readFile(path);
  DecodedPng png;
  std::string error;
  Picture p;
  if (!decodePng(bytes, 1 << 16, png, error) || !png.indexed) return p;
  p.width = png.width;
  p.height = png.height;
  // The bit depth as the header states it: the signature, the header's length and
  // type, width and height come before it.
  p.depth = bytes.size() > 24 ? static_cast<uint8_t>(bytes[24]) : 0;
  for (const Rgb& c : png.palette) p.palette.push_back(c.packed());
  p.pixels = png.indices;
  return p;
}

}  // namespace patedit
