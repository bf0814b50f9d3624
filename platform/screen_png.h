#pragma once
// The screen as PNG bytes: F12's pictures, and the docs' (tools/docs/).
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace patedit {

// The PNG bytes of 640x400 colour numbers, indexed colour in `palette`; empty when
// `frame` is not that size or the encoder fails.
std::string encodeScreenPng(const std::vector<uint8_t>& frame, const Palette& palette);

}  // namespace patedit
