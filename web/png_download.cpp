// The stored patterns as PNG downloads: the pattern read with the editor's reader and
// drawn by the patedit-png code at its defaults (8 x 8 pixels a cell, the editor's
// colours), encoded by the page's own PNG encoder.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk.h"
#include "palette.h"
#include "pattern_file.h"
#include "png_encode.h"
#include "png_export.h"
#include "png_options.h"
#include "tool_io.h"

extern "C" {

// The PNG of the stored pattern `name`, in memory from malloc that the caller frees,
// its length in *size; null when the file is no pattern (or cannot be read).
EMSCRIPTEN_KEEPALIVE uint8_t* patedit_png(const char* name, int* size) {
  *size = 0;
  std::FILE* f = patedit::openRegular(name);
  if (!f) return nullptr;
  patedit::PatternReader reader([f](char* buffer, size_t n) { return std::fread(buffer, 1, n, f); });
  patedit::Pattern pattern;
  const patedit::ReadResult result = patedit::readPattern(reader, pattern);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || result == patedit::ReadResult::kRefused) return nullptr;
  const std::string png = patedit::encodeIndexedPng(
      patedit::renderCells(pattern, patedit::Options{}.cell), patedit::defaultPalette());
  if (png.empty()) return nullptr;
  auto* out = static_cast<uint8_t*>(std::malloc(png.size()));
  if (!out) return nullptr;
  std::memcpy(out, png.data(), png.size());
  *size = static_cast<int>(png.size());
  return out;
}

// The name a PNG download of `name` gets, as patedit-png names its output, from malloc
// that the caller frees; null when there is no memory.
EMSCRIPTEN_KEEPALIVE char* patedit_png_name(const char* name) {
  const std::string png = patedit::defaultOutputName(name);
  auto* out = static_cast<char*>(std::malloc(png.size() + 1));
  if (out) std::memcpy(out, png.c_str(), png.size() + 1);
  return out;
}

}  // extern "C"
