#include "transforms.h"

namespace patedit {

namespace {

constexpr int kSide = 16;

// The pattern whose cell (c, cc) is `pattern`'s cell from(c, cc).
template <typename From>
Pattern remapped(const Pattern& pattern, From from) {
  Pattern out;
  for (int c = 0; c < kSide; ++c) {
    for (int cc = 0; cc < kSide; ++cc) {
      const auto [fc, fcc] = from(c, cc);
      out.place[c][cc] = pattern.place[fc][fcc];
      out.placestyle[c][cc] = pattern.placestyle[fc][fcc];
    }
  }
  return out;
}

struct Cell {
  int c, cc;
};

// n within 0-15, for any n.
int wrap(int n) { return ((n % kSide) + kSide) % kSide; }

}  // namespace

Pattern shifted(const Pattern& pattern, int dx, int dy) {
  return remapped(pattern, [dx, dy](int c, int cc) { return Cell{wrap(c - dx), wrap(cc - dy)}; });
}

Pattern flippedLeftRight(const Pattern& pattern) {
  return remapped(pattern, [](int c, int cc) { return Cell{kSide - 1 - c, cc}; });
}

Pattern flippedTopBottom(const Pattern& pattern) {
  return remapped(pattern, [](int c, int cc) { return Cell{c, kSide - 1 - cc}; });
}

// Clockwise, old cell (x, y) goes to (15 - y, x): new (c, cc) comes from (cc, 15 - c).
Pattern rotatedClockwise(const Pattern& pattern) {
  return remapped(pattern, [](int c, int cc) { return Cell{cc, kSide - 1 - c}; });
}

Pattern rotatedAnticlockwise(const Pattern& pattern) {
  return remapped(pattern, [](int c, int cc) { return Cell{kSide - 1 - cc, c}; });
}

}  // namespace patedit
