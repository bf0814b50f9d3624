#pragma once
// Glyphs of the text layer, built from GNU Unifont's Japanese set at build time.
#include <cstddef>
#include <cstdint>

#include "glyph_store.h"

namespace patedit::font {

// Shift-JIS double-byte codes: lead bytes 81-9F and E0-FC, trail bytes 40-7E and 80-FC.
constexpr int kFullLeads = 60;
constexpr int kFullTrails = 188;

constexpr bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
constexpr uint8_t leadByte(int i) { return static_cast<uint8_t>(i < 31 ? 0x81 + i : 0xE0 + i - 31); }
constexpr uint8_t trailByte(int i) { return static_cast<uint8_t>(i < 63 ? 0x40 + i : 0x80 + i - 63); }
constexpr int leadIndex(uint8_t b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31; }
constexpr int trailIndex(uint8_t b) { return b <= 0x7E ? b - 0x40 : b - 0x80 + 63; }

extern const uint8_t kHalf[256][16];   // 8x16, one byte a row, bit 7 leftmost

// The double-byte glyphs of an object that draws text, each block of them unpacked
// when one of its glyphs is first drawn (the screen at start needs a few glyphs of six
// of the 229 blocks).
class Glyphs {
 public:
  Glyphs();

  // The 16x16 glyph of a double-byte character (a blank one when it has none), two
  // bytes a row; it stays where it is while this lives.
  const uint8_t* full(uint8_t lead, uint8_t trail);

 private:
  GlyphStore store_;
};

// The Shift-JIS code of a Unicode character, or -1 when it has none.
int sjisOf(char32_t unicode);
// The Unicode character of a Shift-JIS code (a single byte, or lead << 8 | trail), or
// 0 when it stands for none.
char32_t unicodeOf(int sjis);

}  // namespace patedit::font
