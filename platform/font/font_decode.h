#pragma once
// The font as make_font stores it, and its unpacking into the tables the program reads.
// The Unicode mapping is stored in the form that gzip packs best (the page is sent
// compressed) and unpacked once at start-up; the glyphs are packed by glyph_model.h
// and each block of them is unpacked when one of its glyphs is first drawn.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "font.h"
#include "glyph_model.h"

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
  // The glyphs packed (glyph_model.h): the model, each block's code one after another,
  // and each block's length in bytes.
  GlyphModel model;
  const uint8_t* packed;
  const uint16_t* blockLength;
};

// What is unpacked once at start-up and never changed after.
struct FontTables {
  size_t glyphs = 0;                  // double-byte glyphs, the blank one with them
  std::vector<uint32_t> blockStart;   // where each block's code begins in packed, then the end
  std::vector<uint16_t> fullIndex;    // for each double-byte code, into full
  std::vector<uint16_t> fromUnicode;  // Shift-JIS of each scalar below 0x10000, 0: none
  std::vector<uint16_t> toUnicode;    // for each double-byte code, its scalar, 0: none
};

// The stored form, in the generated font_data.cpp.
extern const EncodedFont kEncoded;


inline FontTables decodeFont(const EncodedFont& e) {
  FontTables t;
  t.fullIndex.resize(kFullCodes);
  t.fromUnicode.assign(0x10000, 0);

  // The first code of a character wins: single bytes, the backslash as itself, then
  // the double-byte codes in order.
  const auto take = [&t](uint32_t scalar, uint16_t sjis) {
    if (scalar && !t.fromUnicode[scalar]) t.fromUnicode[scalar] = sjis;
  };
  for (int b = 0; b < 256; ++b) take(halfUnicode(b), static_cast<uint16_t>(b));
  take(0x5C, 0x5C);

  // Each code's scalar, and each scalar met marked in `met`, a bit each.
  std::vector<uint16_t> unicode(kFullCodes);
  std::array<uint64_t, 0x10000 / 64> met{};
  uint16_t u = 0;
  for (size_t i = 0, li = 0; li < kFullLeads; ++li) {
    const auto lead = static_cast<uint16_t>(leadByte(static_cast<int>(li)) << 8);
    for (int ti = 0; ti < kFullTrails; ++ti, ++i) {
      u = static_cast<uint16_t>(u + (e.unicodeHigh[i] << 8 | e.unicodeLow[i]));
      unicode[i] = u;
      met[u / 64] |= uint64_t{1} << (u % 64);
      take(u, static_cast<uint16_t>(lead | trailByte(ti)));
    }
  }
  met[0] &= ~uint64_t{1};  // 0 stands for none

  // The glyphs' places: in ascending order of scalar, in blocks of kGlyphBlock, each
  // block with its common characters' glyphs first (isCommon).
  std::vector<uint16_t> inOrder;  // the scalars with a glyph, ascending
  inOrder.reserve(kFullCodes);
  size_t distinct = 0;
  for (size_t w = 0; w < met.size(); ++w) {
    for (uint64_t bits = met[w]; bits != 0; bits &= bits - 1) {
      if (bitAt(e.hasGlyph, distinct++))
        inOrder.push_back(static_cast<uint16_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    }
  }
  std::vector<uint16_t> glyphOf(0x10000, 0);  // each scalar's glyph, 0: none
  const size_t glyphs = inOrder.size();
  for (size_t first = 0; first < glyphs; first += kGlyphBlock) {
    const size_t end = std::min(glyphs, first + kGlyphBlock);
    size_t place = first;
    for (int common = 1; common >= 0; --common) {
      for (size_t r = first; r < end; ++r) {
        if (isCommon(t.fromUnicode[inOrder[r]]) == (common == 1))
          glyphOf[inOrder[r]] = static_cast<uint16_t>(++place);
      }
    }
  }
  t.glyphs = glyphs + 1;  // 0 is the blank one
  const size_t blocks = (glyphs + kGlyphBlock - 1) / kGlyphBlock;
  t.blockStart.assign(blocks + 1, 0);
  for (size_t b = 0; b < blocks; ++b) t.blockStart[b + 1] = t.blockStart[b] + e.blockLength[b];
  for (size_t i = 0; i < kFullCodes; ++i) t.fullIndex[i] = glyphOf[unicode[i]];
  t.toUnicode = std::move(unicode);
  return t;
}

// A store of t's glyphs with none unpacked but the blank one.
inline GlyphStore emptyStore(const FontTables& t) {
  GlyphStore s;
  s.full.reset(new FullGlyph[t.glyphs]);  // left unset: glyphAt unpacks before it reads
  s.full[0] = {};
  s.size = t.glyphs;
  s.unpacked.assign(t.blockStart.size() - 1, 0);
  return s;
}

// Glyph n of s (0: the blank one), unpacked first if it is not yet: its block's glyphs
// up to it the first time, the whole block the next (so that no block is unpacked more
// than twice, however its glyphs are asked for).
inline const FullGlyph& glyphAt(GlyphStore& s, const FontTables& t, const EncodedFont& e, size_t n) {
  if (n == 0 || n >= s.size) return s.full[0];
  const size_t block = (n - 1) / kGlyphBlock;
  const size_t first = block * kGlyphBlock;
  const size_t upTo = n - first;  // glyph n and those before it in its block
  if (s.unpacked[block] < upTo) {
    const size_t count = s.unpacked[block] ? std::min(kGlyphBlock, s.size - 1 - first) : upTo;
    unpackBlock(e.model, e.packed + t.blockStart[block], e.packed + t.blockStart[block + 1], count,
                e.narrow, first, &s.full[1 + first]);
    s.unpacked[block] = static_cast<uint8_t>(count);
  }
  return s.full[n];
}

}  // namespace patedit::font
