#pragma once
// What the page's file exports share: a stored pattern read as the editor reads it,
// the page's palette, and results handed to the page in memory from malloc.
#include <cstdint>
#include <string>

#include "palette.h"
#include "pattern_file.h"

namespace patedit {

// Reads the stored file `name` with the editor's reader into an empty pattern; false
// when it cannot be read or is no pattern.
bool readStoredPattern(const char* name, Pattern& pattern);

// The palette the page passes as 16 colours 0xRRGGBB, or the editor's for null.
Palette pagePaletteOf(const uint32_t* colours);

// A copy of `text` from malloc with its terminating NUL (the caller frees it), its
// length in *size when size is given; null when there is no memory.
char* mallocCopy(const std::string& text, int* size = nullptr);

}  // namespace patedit
