#include "changed_areas.h"

#include <algorithm>
#include <cstring>

#include "graphics.h"

namespace patedit {

namespace {

constexpr int kBandHeight = 16;
constexpr int kGroup = 8;  // pixels compared at once
constexpr int kGroups = kScreenWidth / kGroup;
// Unchanged groups between two changed ones that still join one rectangle: one
// putImageData of a few more pixels costs less than two.
constexpr int kMergeGap = 2;

}  // namespace

void diffBand(const uint8_t* shown, const uint8_t* frame, int band, std::vector<Area>& out) {
  int first[kGroups];
  int last[kGroups];
  std::fill(first, first + kGroups, -1);
  std::fill(last, last + kGroups, -1);
  const int y0 = band * kBandHeight;
  for (int y = y0; y < y0 + kBandHeight; ++y) {
    const uint8_t* f = frame + y * kScreenWidth;
    const uint8_t* s = shown + y * kScreenWidth;
    if (std::memcmp(f, s, kScreenWidth) == 0) continue;
    for (int g = 0; g < kGroups; ++g) {
      if (std::memcmp(f + g * kGroup, s + g * kGroup, kGroup) == 0) continue;
      if (first[g] < 0) first[g] = y;
      last[g] = y;
    }
  }
  for (int g = 0; g < kGroups;) {
    if (first[g] < 0) {
      ++g;
      continue;
    }
    int top = first[g];
    int bottom = last[g];
    int end = g + 1;
    for (int n = end; n < kGroups && n <= end + kMergeGap; ++n) {
      if (first[n] < 0) continue;
      top = std::min(top, first[n]);
      bottom = std::max(bottom, last[n]);
      end = n + 1;
    }
    out.push_back({g * kGroup, top, (end - g) * kGroup, bottom - top + 1});
    g = end;
  }
}

}  // namespace patedit
