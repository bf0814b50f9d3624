// The stored patterns as PNG downloads: the pattern read with the editor's reader and
// drawn by the patedit-png code at the cell size and tiling the page has chosen (its
// defaults, 8 x 8 pixels a cell, once, unless changed), in the page's colours, encoded
// by the page's own PNG encoder.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "page_files.h"
#include "png_encode.h"
#include "png_export.h"
#include "tool_io.h"

extern "C" {

// The PNG of the stored pattern `name` in the 16 colours `palette` (0xRRGGBB; null for
// the editor's), `cell` pixels a cell and `tiles` x `tiles` times, as `patedit-png
// --cell CELL --tile TILES` draws it; in memory from malloc that the caller frees, its
// length in *size. Null when the file is no pattern (or cannot be read), or the sizes
// are none the tool takes.
EMSCRIPTEN_KEEPALIVE char* patedit_png(const char* name, const uint32_t* palette, int cell, int tiles,
                                       int* size) {
  *size = 0;
  patedit::Pattern pattern;
  if (!patedit::readStoredPattern(name, pattern)) return nullptr;
  if (cell < 1 || tiles < 1 || cell > patedit::kMaxImageSide / 16 / tiles) return nullptr;
  const std::string png = patedit::encodeIndexedPng(
      patedit::renderCells(pattern, cell), patedit::pagePaletteOf(palette), tiles);
  if (png.empty()) return nullptr;
  return patedit::mallocCopy(png, size);
}

// The name a download of `name` gets with `extension` (".png", ".c"), as patedit-png
// names its output, from malloc that the caller frees; null when there is no memory.
EMSCRIPTEN_KEEPALIVE char* patedit_output_name(const char* name, const char* extension) {
  return patedit::mallocCopy(patedit::defaultOutputName(name, extension));
}

}  // extern "C"
