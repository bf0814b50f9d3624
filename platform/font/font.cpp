#include "font.h"

#include "font_decode.h"

namespace patedit::font {

namespace {

// The Unicode tables, unpacked from font_data.cpp before main and never changed after,
// and the double-byte glyphs, each block unpacked into it when first drawn (the screen
// at start needs a few glyphs of six of the 229 blocks).
FontTables tables = decodeFont(kEncoded);

}  // namespace

const uint8_t* fullGlyph(uint8_t lead, uint8_t trail) {
  if (!isLead(lead) || !isTrail(trail)) return tables.full[0].data();
  const size_t code = static_cast<size_t>(leadIndex(lead) * kFullTrails + trailIndex(trail));
  return glyphAt(tables, kEncoded, tables.fullIndex[code]).data();
}

int sjisOf(char32_t unicode) {
  if (unicode >= tables.fromUnicode.size()) return -1;
  const uint16_t sjis = tables.fromUnicode[unicode];
  return sjis ? sjis : -1;
}

char32_t unicodeOf(int sjis) {
  if (sjis >= 0 && sjis <= 0xFF) return halfUnicode(sjis);
  const auto lead = static_cast<uint8_t>(sjis >> 8);
  const auto trail = static_cast<uint8_t>(sjis);
  if (sjis > 0xFFFF || !isLead(lead) || !isTrail(trail)) return 0;
  return tables.toUnicode[static_cast<size_t>(leadIndex(lead) * kFullTrails + trailIndex(trail))];
}

}  // namespace patedit::font
