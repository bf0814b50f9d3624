#pragma once
// A pattern as a picture in colour numbers: the cells drawn in their fill styles, or the
// editor's own view of the grid.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grid_geometry.h"
#include "indexed_image.h"
#include "pattern_file.h"
#include "pattern_picture.h"

namespace patedit {

// No side of an exported image may be longer; it keeps a mistyped number from
// filling the disk.
constexpr int kMaxImageSide = 4096;

// No picture to import is read beyond this size: a 4096 x 4096 RGBA image stored
// without compression is about 64 MiB.
constexpr size_t kMaxImageFile = size_t{80} << 20;

// The grid's lines and cells exactly as the editor shows them after loading the
// pattern (kGridWidth x kGridHeight from kGridLeft, kGridTop), drawn by the editor's
// own routines: grid lines, cells painted over them, no arrow.
IndexedImage renderGrid(const Pattern& pattern);

}  // namespace patedit
