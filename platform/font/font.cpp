#include "font.h"

#include <algorithm>

namespace patedit::font {

const uint8_t* fullGlyph(uint8_t lead, uint8_t trail) {
  if (!isLead(lead) || !isTrail(trail)) return kFull[0];
  return kFull[kFullIndex[leadIndex(lead) * kFullTrails + trailIndex(trail)]];
}

int sjisOf(char32_t unicode) {
  const UnicodeToSjis* end = kFromUnicode + kFromUnicodeSize;
  const UnicodeToSjis* it = std::lower_bound(
      kFromUnicode, end, unicode,
      [](const UnicodeToSjis& e, char32_t u) { return e.unicode < static_cast<uint32_t>(u); });
  if (it == end || it->unicode != static_cast<uint32_t>(unicode)) return -1;
  return it->sjis;
}

}  // namespace patedit::font
