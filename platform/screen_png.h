#pragma once
// The headless screen as a picture file, for tests and for looking.
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace patedit {

// The PNG bytes of 640x400 colour numbers, indexed colour in `palette`; empty when
// `frame` is not that size or the encoder fails.
std::string encodeScreenPng(const std::vector<uint8_t>& frame, const Palette& palette);

// Writes 640x400 colour numbers as an indexed-colour PNG in `palette`; false on failure.
bool writeScreenPng(const std::string& path, const std::vector<uint8_t>& frame,
                    const Palette& palette = defaultPalette());

}  // namespace patedit
