/*
 * Reads stored files into patterns and carries colours and text between the page's plain memory
 * and the editor's types.
 */
#include "page_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preserving_write.h"

namespace patedit {

bool readStoredPattern(const char* name, Pattern& pattern) {
  std::FILE* f = openRegular(name);
  if (!f) return false;
  PatternReader reader([f](char* buffer, size_t n) { return std::fread(buffer, 1, n, f); });
  const ReadResult result = readPattern(reader, pattern);
  // Asked before fclose ends the use of f: fread comes back short on an error just as at the
  // file's end.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed && result != ReadResult::kRefused;
}

Palette pagePaletteOf(const uint32_t* colours) {
  if (!colours) return defaultPalette();
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = rgbOf(colours[i]);
  return palette;
}

char* mallocCopy(const std::string& text, int* size) {
  // An empty text still takes one byte, its NUL, which *size leaves out.
  auto* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, text.c_str(), text.size() + 1);
  if (size) *size = static_cast<int>(text.size());
  return out;
}

}  // namespace patedit
