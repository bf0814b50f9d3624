#pragma once
// A pattern as a picture in colour numbers: the cells drawn in their fill styles, or the
// editor's own view of the grid.
#include <cstdint>
#include <string>
#include <vector>

#include "indexed_image.h"
#include "pattern_file.h"
#include "pattern_picture.h"

namespace patedit {

// The editor's grid area: x 128-512 and y 7-392 of its screen.
constexpr int kGridLeft = 128;
constexpr int kGridTop = 7;
constexpr int kGridWidth = 385;
constexpr int kGridHeight = 386;

// No side of an exported image may be longer; it keeps a mistyped number from
// filling the disk.
constexpr int kMaxImageSide = 4096;

// The grid area exactly as the editor shows it after loading the pattern, drawn by the
// editor's own routines: grid lines, cells painted over them, no arrow.
IndexedImage renderGrid(const Pattern& pattern);

}  // namespace patedit
