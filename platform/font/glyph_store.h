#pragma once
// Where the double-byte glyphs are kept once unpacked (font_decode.h's glyphAt unpacks
// them): each object that draws text holds its own store, filled as it draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace patedit::font {

// The glyph rows as the program keeps them: 16 rows of two bytes, a narrow glyph centred.
using FullGlyph = std::array<uint8_t, 32>;

struct GlyphStore {
  // The glyphs in the font's order, 0 the blank one; the others are left unset until
  // unpacked, so that a store's memory is touched only where its holder draws.
  std::unique_ptr<FullGlyph[]> full;
  size_t size = 0;              // glyphs in full, the blank one with them
  std::vector<uint8_t> unpacked;  // for each block of glyphs: how many of its first ones full holds
};

}  // namespace patedit::font
