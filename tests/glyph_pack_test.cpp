// The glyphs' packing: what make_font packs the program unpacks exactly, and a glyph
// reads the same whatever was asked for before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "font/font_decode.h"
#include "font/glyph_pack.h"

using namespace patedit::font;

namespace {

std::vector<FullGlyph> unpackAll(const PackedGlyphs& p, const std::vector<GlyphPixels>& g) {
  std::vector<uint8_t> narrow(g.size() / 8 + 1);
  for (size_t i = 0; i < g.size(); ++i) narrow[i / 8] = static_cast<uint8_t>(narrow[i / 8] | g[i].narrow << (i % 8));
  std::vector<FullGlyph> out(g.size());
  for (size_t first = 0, block = 0; first < g.size(); first += kGlyphBlock, ++block) {
    unpackBlock(p.model(), p.bytes.data() + p.blockStart[block], p.bytes.data() + p.blockStart[block + 1],
                std::min(kGlyphBlock, g.size() - first), narrow.data(), first, &out[first]);
  }
  return out;
}

GlyphPixels glyphOf(bool narrow, const std::function<bool(int, int)>& set) {
  GlyphPixels g{{}, narrow};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < (narrow ? 8 : 16); ++x) {
      if (set(y, x)) g.rows[static_cast<size_t>(y + 2)] |= 1U << (23 - x);
    }
  }
  return g;
}

}  // namespace

// Glyphs the model cannot have learnt well (noise, all set, blank, one pixel in a
// corner), narrow and wide, repeated so that references are taken, over more than a
// block and a part, so that the last block is short.
TEST(GlyphPack, UnpacksEveryKindOfGlyphExactly) {
  std::mt19937 random(27);
  std::vector<GlyphPixels> glyphs;
  for (int n = 0; n < static_cast<int>(kGlyphBlock) * 2 + 5; ++n) {
    const bool narrow = n % 7 == 3;
    switch (n % 5) {
      case 0: glyphs.push_back(glyphOf(narrow, [&](int, int) { return random() % 2 == 0; })); break;
      case 1: glyphs.push_back(glyphOf(narrow, [](int, int) { return true; })); break;
      case 2: glyphs.push_back(glyphOf(narrow, [](int, int) { return false; })); break;
      case 3: glyphs.push_back(glyphOf(narrow, [narrow](int y, int x) { return y == 15 && x == (narrow ? 7 : 15); })); break;
      default: glyphs.push_back(glyphs[glyphs.size() - 4]);  // the noise again, now with a reference
    }
  }
  const PackedGlyphs packed = packGlyphs(glyphs);
  ASSERT_EQ(packed.blockStart.size(), 4U);
  const std::vector<FullGlyph> out = unpackAll(packed, glyphs);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(out[i], unpadded(glyphs[i].rows, glyphs[i].narrow)) << "glyph " << i;
  }
}

// The program's font: every glyph asked for in code order, in reverse and at random
// (a block unpacked up to one glyph, then again whole) comes out the same.
TEST(GlyphPack, FontGlyphsReadTheSameInAnyOrder) {
  const FontTables tables = decodeFont(kEncoded);
  GlyphStore forward = emptyStore(tables);
  const size_t count = tables.glyphs;
  std::vector<FullGlyph> expected(count);
  for (size_t n = 0; n < count; ++n) expected[n] = glyphAt(forward, tables, kEncoded, n);

  std::vector<size_t> order(count);
  for (size_t n = 0; n < count; ++n) order[n] = n;
  std::vector<std::vector<size_t>> orders = {order, order};
  std::reverse(orders[0].begin(), orders[0].end());
  std::shuffle(orders[1].begin(), orders[1].end(), std::mt19937(27));
  for (const auto& o : orders) {
    GlyphStore s = emptyStore(tables);
    for (size_t n : o) ASSERT_EQ(glyphAt(s, tables, kEncoded, n), expected[n]) << "glyph " << n;
  }
  EXPECT_EQ(glyphAt(forward, tables, kEncoded, count), expected[0]);  // beyond the last: blank
}
