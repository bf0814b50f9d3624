#pragma once
// A pattern of seeded random colours 0-15 and styles 0-12, for the tests of whole
// patterns as values.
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

}  // namespace patedit
