#pragma once
// Patterns for the tests of whole patterns as values: seeded random colours 0-15 and
// styles 0-12, or every cell numbered.
#include <cstdint>
#include <random>

#include "pattern_file.h"

namespace patedit {

inline Pattern seededPattern(unsigned seed) {
  std::mt19937 random(seed);
  Pattern p;
  for (auto& column : p.place)
    for (auto& v : column) v = static_cast<int16_t>(random() % 16);
  for (auto& column : p.placestyle)
    for (auto& v : column) v = static_cast<int16_t>(random() % 13);
  return p;
}

// Every cell different, colours and styles both, so that any misplaced cell shows.
inline Pattern numbered() {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(c * 16 + cc);
      p.placestyle[c][cc] = static_cast<int16_t>(1000 + c * 16 + cc);
    }
  }
  return p;
}

}  // namespace patedit
