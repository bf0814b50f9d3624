#pragma once
// The font as make_font stores it, and its unpacking into the tables the program reads.
// It is stored in the form that gzip packs best (the page is sent compressed) and
// unpacked once at start-up, which takes well under a millisecond.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "font.h"

namespace patedit::font {

constexpr size_t kFullCodes = static_cast<size_t>(kFullLeads) * kFullTrails;

// The Unicode scalar of a single-byte code, 0 for none; byte 5C shows the yen sign.
constexpr uint32_t halfUnicode(int b) {
  if (b == 0x5C) return 0xA5;
  if (b >= 0x20 && b <= 0x7E) return static_cast<uint32_t>(b);
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + static_cast<uint32_t>(b - 0xA1);
  return 0;
}

struct EncodedFont {
  // For each double-byte code (lead index * kFullTrails + trail index), its Unicode
  // scalar (0: none) less the previous code's, modulo 0x10000: high bytes, low bytes.
  const uint8_t* unicodeHigh;
  const uint8_t* unicodeLow;
  // A bit (lowest first) for each distinct scalar of those codes, ascending: whether
  // it has a glyph. The glyphs follow in that order.
  const uint8_t* hasGlyph;
  // A bit for each glyph: 8 pixels wide (shown centred in the 16-pixel cell).
  const uint8_t* narrow;
  // Every glyph's 16 left bytes (a narrow glyph's only ones), then every wide glyph's
  // 16 right bytes: each half alone repeats far more often than whole glyphs do.
  const uint8_t* left;
  const uint8_t* right;
};

struct FontTables {
  std::vector<std::array<uint8_t, 32>> full;  // 16x16, two bytes a row; 0 is blank
  std::vector<uint16_t> fullIndex;           // for each double-byte code, into full
  std::vector<uint16_t> fromUnicode;         // Shift-JIS of each scalar below 0x10000, 0: none
  std::vector<uint16_t> toUnicode;           // for each double-byte code, its scalar, 0: none
};

// The stored form, in the generated font_data.cpp.
extern const EncodedFont kEncoded;

constexpr bool bitAt(const uint8_t* bits, size_t i) { return (bits[i / 8] >> (i % 8) & 1) != 0; }

inline FontTables decodeFont(const EncodedFont& e) {
  FontTables t;
  t.fullIndex.resize(kFullCodes);
  t.fromUnicode.assign(0x10000, 0);

  // Each code's scalar, and each scalar met marked in glyphOf (which then gets its
  // glyph's place, in ascending order of scalar).
  std::vector<uint16_t> unicode(kFullCodes);
  std::vector<uint16_t> glyphOf(0x10000, 0);
  uint16_t u = 0;
  for (size_t i = 0; i < kFullCodes; ++i) {
    u = static_cast<uint16_t>(u + (e.unicodeHigh[i] << 8 | e.unicodeLow[i]));
    unicode[i] = u;
    glyphOf[u] = 1;
  }
  glyphOf[0] = 0;

  size_t distinct = 0;
  size_t glyphs = 0;
  for (size_t v = 1; v < 0x10000; ++v) {
    if (!glyphOf[v]) continue;
    glyphOf[v] = bitAt(e.hasGlyph, distinct++) ? static_cast<uint16_t>(++glyphs) : 0;
  }
  t.full.resize(glyphs + 1);  // entry 0 stays blank
  const uint8_t* left = e.left;
  const uint8_t* right = e.right;
  for (size_t n = 1; n <= glyphs; ++n) {
    std::array<uint8_t, 32>& g = t.full[n];
    if (bitAt(e.narrow, n - 1)) {
      for (size_t r = 0; r < 16; ++r) {
        const unsigned w = static_cast<unsigned>(left[r]) << 4;
        g[2 * r] = static_cast<uint8_t>(w >> 8);
        g[2 * r + 1] = static_cast<uint8_t>(w);
      }
    } else {
      for (size_t r = 0; r < 16; ++r) {
        g[2 * r] = left[r];
        g[2 * r + 1] = right[r];
      }
      right += 16;
    }
    left += 16;
  }
  for (size_t i = 0; i < kFullCodes; ++i) t.fullIndex[i] = glyphOf[unicode[i]];

  // The first code of a character wins: single bytes, the backslash as itself, then
  // the double-byte codes in order.
  const auto take = [&t](uint32_t scalar, uint16_t sjis) {
    if (scalar && !t.fromUnicode[scalar]) t.fromUnicode[scalar] = sjis;
  };
  for (int b = 0; b < 256; ++b) take(halfUnicode(b), static_cast<uint16_t>(b));
  take(0x5C, 0x5C);
  for (size_t i = 0; i < kFullCodes; ++i) {
    const int li = static_cast<int>(i) / kFullTrails;
    const int ti = static_cast<int>(i) % kFullTrails;
    take(unicode[i], static_cast<uint16_t>(leadByte(li) << 8 | trailByte(ti)));
  }
  t.toUnicode = std::move(unicode);
  return t;
}

}  // namespace patedit::font
