#pragma once
// Which rectangles of a composed 640x400 frame differ from the frame on screen.
#include <cstdint>
#include <vector>

namespace patedit {

// A rectangle of the 640x400 screen.
struct Area {
  int x, y, w, h;
};

// Adds to `out` the rectangles of band `band` (16 pixel rows) where `frame` differs
// from `shown`; both are 640x400 colour numbers.
void diffBand(const uint8_t* shown, const uint8_t* frame, int band, std::vector<Area>& out);

}  // namespace patedit
