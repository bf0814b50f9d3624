#pragma once
// The window's own icon: data/icon.pat drawn at build time as the installed icons are,
// 4 pixels a cell (64 x 64), in colour numbers.
#include <cstdint>
#include <iterator>
#include <vector>

#include "indexed_image.h"

namespace patedit {

IndexedImage windowIcon();

}  // namespace patedit
