#include "font.h"

#include "font_decode.h"

namespace patedit::font {

namespace {

// The Unicode tables and where each glyph is packed, unpacked from font_data.cpp before
// main and never changed after.
const FontTables tables = decodeFont(kEncoded);

}  // namespace

Glyphs::Glyphs() : store_(emptyStore(tables)) {}

const uint8_t* Glyphs::full(uint8_t lead, uint8_t trail) {
  if (!isLead(lead) || !isTrail(trail)) return store_.full[0].data();
  const size_t code = static_cast<size_t>(leadIndex(lead) * kFullTrails + trailIndex(trail));
  return glyphAt(store_, tables, kEncoded, tables.fullIndex[code]).data();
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
