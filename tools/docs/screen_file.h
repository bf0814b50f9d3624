#pragma once
// The headless screen as a picture file, for the docs' pictures and for looking at what
// a window test expected.
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace patedit {

// Writes 640x400 colour numbers as an indexed-colour PNG in `palette`; false on failure.
bool writeScreenPng(const std::string& path, const std::vector<uint8_t>& frame,
                    const Palette& palette = defaultPalette());

}  // namespace patedit
