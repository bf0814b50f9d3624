/*
 * Looks up glyphs and converts between Shift-JIS and Unicode by reading tables unpacked once
 * during static initialisation.
 */
#include "font.h"

#include "font_decode.h"

namespace patedit::font {

namespace {

// The double-byte glyphs and the Unicode table, unpacked from font_data.cpp before
// main and never changed after.
const FontTables kTables = decodeFont(kEncoded);

}  // namespace

const uint8_t* fullGlyph(uint8_t lead, uint8_t trail) {
  // Entry 0 is the blank glyph; the check also keeps the index below within fullIndex.
  if (!isLead(lead) || !isTrail(trail)) return kTables.full[0].data();
  return kTables.full[kTables.fullIndex[static_cast<size_t>(leadIndex(lead) * kFullTrails + trailIndex(trail))]].data();
}

int sjisOf(char32_t unicode) {
  if (unicode >= kTables.fromUnicode.size()) return -1;
  const uint16_t sjis = kTables.fromUnicode[unicode];
  // Zero marks a missing code, so U+0000 gives -1 too.
  return sjis ? sjis : -1;
}

char32_t unicodeOf(int sjis) {
  if (sjis >= 0 && sjis <= 0xFF) return halfUnicode(sjis);
  const auto lead = static_cast<uint8_t>(sjis >> 8);
  const auto trail = static_cast<uint8_t>(sjis);
  // The casts keep only 16 bits, so without the upper bound 0x18140 would pass as 0x8140.
  if (sjis > 0xFFFF || !isLead(lead) || !isTrail(trail)) return 0;
  return kTables.toUnicode[static_cast<size_t>(leadIndex(lead) * kFullTrails + trailIndex(trail))];
}

}  // namespace patedit::font
