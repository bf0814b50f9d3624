#pragma once
// How the double-byte glyphs are packed: each glyph's pixels, row by row, coded with a
// binary arithmetic coder whose probabilities come from a model fixed at build time
// (make_font trains it on the font itself). A pixel's probability is the sum of three
// learnt weights, one for each of its contexts (contextsAt): the pixels already decoded
// around it, the same pixels of an earlier glyph of its block that it resembles (its
// reference, one for each half), and its place in the cell. The glyphs are packed in blocks of
// kGlyphBlock, each coded alone, so that a glyph is unpacked only with the glyphs
// before it in its block, when it is first drawn. make_font's encoder and the program's decoder both use what
// is here, so they cannot disagree.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "glyph_store.h"

// The desktop unpacks faster with the rows' loop unrolled over constant columns (their
// shifts then constants); the page's WebAssembly, fetched and compiled at every start,
// is smaller and starts sooner with one loop. In both, a pixel's work is one piece of
// code, not calls.
#define PATEDIT_GLYPH_INLINE [[gnu::always_inline]]
#if defined(__wasm__)
#define PATEDIT_GLYPH_UNROLL
#else
#define PATEDIT_GLYPH_UNROLL _Pragma("GCC unroll 16")
#endif

namespace patedit::font {

constexpr size_t kGlyphBlock = 32;
constexpr int kRefBits = 5;  // a reference is 1 to kGlyphBlock - 1 glyphs back; 0: none
constexpr size_t kOwnContexts = 1 << 12;
constexpr size_t kRefContexts = 1 << 12;
constexpr size_t kPlaceContexts = 1 << 11;
constexpr int kWeightScale = 4;  // a weight is its logit times this

// Whether the character of Shift-JIS code `sjis` (its first) is a common one: a single
// byte, a symbol, kana or a kanji of JIS level 1, not of level 2 or the extensions. In
// each block the common characters' glyphs come first, so that a screen of the usual
// characters unpacks fewer of the glyphs before them.
constexpr bool isCommon(uint16_t sjis) { return sjis < 0x989F; }

// A glyph's rows with room around them: entry y + 2 holds row y, its pixel x (0 to 15)
// at bit 23 - x, so that pixels beyond the cell (x from -8 to 23, two rows above and
// one below) read as blank.
using PaddedRows = std::array<uint32_t, 19>;

struct PixelContexts {
  uint32_t own;
  uint32_t ref;
  uint32_t place;
};

// The rows that the contexts of a row's pixels read.
struct RowsAround {
  uint32_t row;     // the row, its pixels before the one coded at least
  uint32_t above;   // the row above
  uint32_t above2;  // the one above that
  std::array<uint32_t, 2> ref;       // each half's reference: the same row
  std::array<uint32_t, 2> refBelow;  // and the rows below and above it
  std::array<uint32_t, 2> refAbove;
  std::array<uint32_t, 2> hasRef;
};

constexpr RowsAround rowsAround(const PaddedRows& g, const std::array<const PaddedRows*, 2>& refs, int y) {
  const auto y2 = static_cast<size_t>(y + 2);
  RowsAround a{g[y2], g[y2 - 1], g[y2 - 2], {}, {}, {}, {}};
  for (size_t h = 0; h < 2; ++h) {
    if (!refs[h]) continue;
    a.ref[h] = (*refs[h])[y2];
    a.refBelow[h] = (*refs[h])[y2 + 1];
    a.refAbove[h] = (*refs[h])[y2 - 1];
    a.hasRef[h] = 1;
  }
  return a;
}

// The contexts of pixel (y, x) of a glyph `width` pixels wide.
//   own    the three pixels to its left, five above, the one two above; whether it is
//          at the cell's side, top or bottom; whether the glyph is narrow
//   ref    the reference's pixel there with those on each side, above and below;
//          the pixels to the left and above; whether the reference agrees with the
//          three pixels to the left and the five above (where it does, it is likely
//          to go on agreeing)
//   place  the column and row, whether narrow, the pixels to the left and above
PATEDIT_GLYPH_INLINE constexpr PixelContexts contextsAt(const RowsAround& a, int y, int x, int width) {
  const size_t h = x < 8 ? 0 : 1;
  const uint32_t narrow = width == 8 ? 1 : 0;
  const uint32_t edge = (x == 0 || x == width - 1) ? 1 : (y == 0 || y == 15) ? 2 : 0;
  const uint32_t left3 = a.row >> (24 - x) & 7;      // x-3 .. x-1
  const uint32_t above5 = a.above >> (21 - x) & 31;  // x-2 .. x+2 of the row above
  const uint32_t left = left3 & 1;
  const uint32_t up = above5 >> 2 & 1;
  const uint32_t agreesLeft = ((a.row ^ a.ref[h]) >> (24 - x) & 7) == 0 ? 1 : 0;
  const uint32_t agreesAbove = ((a.above ^ a.refAbove[h]) >> (21 - x) & 31) == 0 ? 1 : 0;
  return {left3 | above5 << 3 | (a.above2 >> (23 - x) & 1) << 8 | edge << 9 | narrow << 11,
          a.hasRef[h] | (a.ref[h] >> (21 - x) & 31) << 1 | (a.refBelow[h] >> (23 - x) & 1) << 6 |
              (a.refAbove[h] >> (23 - x) & 1) << 7 | left << 8 | up << 9 | agreesLeft << 10 |
              agreesAbove << 11,
          static_cast<uint32_t>(y << 4 | x) | narrow << 8 | up << 9 | left << 10};
}

// The logistic function on a logit times 256, as a 12-bit probability, in integers
// only so that every machine gets the same.
constexpr std::array<int, 33> kSquash = {1,    2,    3,    6,    10,   16,   27,   45,   73,
                                         120,  194,  310,  488,  747,  1101, 1546, 2047, 2549,
                                         2994, 3348, 3607, 3785, 3901, 3975, 4024, 4050, 4068,
                                         4079, 4085, 4089, 4092, 4093, 4094};
constexpr uint32_t squash(int d) {
  if (d > 2047) d = 2047;
  if (d < -2047) d = -2047;
  const int w = d & 127;
  const int i = (d >> 7) + 16;
  const int p = (kSquash[static_cast<size_t>(i)] * (128 - w) + kSquash[static_cast<size_t>(i + 1)] * w + 64) >> 7;
  return static_cast<uint32_t>(p < 1 ? 1 : p > 4095 ? 4095 : p);
}

// The probability of each sum of weights from -kSumLimit to kSumLimit (beyond them the
// logistic function is flat at 12 bits).
constexpr int kSumLimit = 2048 / (256 / kWeightScale);
constexpr std::array<uint16_t, 2 * kSumLimit + 1> kProbabilityOfSum = [] {
  std::array<uint16_t, 2 * kSumLimit + 1> p{};
  for (int s = -kSumLimit; s <= kSumLimit; ++s)
    p[static_cast<size_t>(s + kSumLimit)] = static_cast<uint16_t>(squash(s * (256 / kWeightScale)));
  return p;
}();

// The model make_font stores: the weights (biased by 128) and, for the references, the
// 12-bit probabilities of a binary tree over the kRefBits bits of a distance, with in
// its unused entry 0 that of a right half taking the left half's reference.
struct GlyphModel {
  const uint8_t* own;    // kOwnContexts
  const uint8_t* ref;    // kRefContexts
  const uint8_t* place;  // kPlaceContexts
  const uint16_t* refTree;  // 1 << kRefBits
};

// The probability, of 4096, that the pixel is set.
PATEDIT_GLYPH_INLINE constexpr uint32_t probabilityOf(const GlyphModel& m, const PixelContexts& c) {
  const int sum = m.own[c.own] + m.ref[c.ref] + m.place[c.place] - 3 * 128;
  return kProbabilityOfSum[static_cast<size_t>(std::clamp(sum, -kSumLimit, kSumLimit) + kSumLimit)];
}

// The range decoder of LZMA's kind, over one block's bytes (reading past them gives 0).
class RangeDecoder {
 public:
  RangeDecoder(const uint8_t* begin, const uint8_t* end) : at_(begin), end_(end) {
    for (int i = 0; i < 5; ++i) code_ = code_ << 8 | next();
  }
  // A bit whose probability of being 1 is p of 4096.
  PATEDIT_GLYPH_INLINE bool bit(uint32_t p) {
    const uint32_t bound = (range_ >> 12) * p;
    bool one = code_ < bound;
    if (one) {
      range_ = bound;
    } else {
      code_ -= bound;
      range_ -= bound;
    }
    while (range_ < (1U << 24)) {
      range_ <<= 8;
      code_ = code_ << 8 | next();
    }
    return one;
  }

 private:
  uint32_t next() { return at_ < end_ ? *at_++ : 0; }
  const uint8_t* at_;
  const uint8_t* end_;
  uint32_t range_ = 0xFFFFFFFF;
  uint32_t code_ = 0;
};

constexpr FullGlyph unpadded(const PaddedRows& rows, bool narrow) {
  FullGlyph g{};
  for (size_t y = 0; y < 16; ++y) {
    uint32_t v = rows[y + 2] >> 8 & 0xFFFF;  // x 0 at bit 15
    if (narrow) v >>= 4;
    g[2 * y] = static_cast<uint8_t>(v >> 8);
    g[2 * y + 1] = static_cast<uint8_t>(v);
  }
  return g;
}

// One glyph's pixels, `Width` to a row.
template <int Width>
void unpackRows(const GlyphModel& m, RangeDecoder& dec, const std::array<const PaddedRows*, 2>& refs,
                PaddedRows& g) {
  for (int y = 0; y < 16; ++y) {
    RowsAround a = rowsAround(g, refs, y);
    PATEDIT_GLYPH_UNROLL
    for (int x = 0; x < Width; ++x) {
      if (dec.bit(probabilityOf(m, contextsAt(a, y, x, Width)))) a.row |= 1U << (23 - x);
    }
    g[static_cast<size_t>(y + 2)] = a.row;
  }
}

// Bit i of a bit array, the lowest first.
constexpr bool bitAt(const uint8_t* bits, size_t i) { return (bits[i / 8] >> (i % 8) & 1) != 0; }

// Unpacks the first `count` glyphs of a block from its bytes into out[0..count): glyph i
// of the block is 8 pixels wide when bit first + i of `narrow` is set.
inline void unpackBlock(const GlyphModel& m, const uint8_t* begin,
                                          const uint8_t* end, size_t count, const uint8_t* narrow,
                                          size_t first, FullGlyph* out) {
  std::array<PaddedRows, kGlyphBlock> block{};
  RangeDecoder dec(begin, end);
  for (size_t i = 0; i < count; ++i) {
    const bool isNarrow = bitAt(narrow, first + i);
    std::array<const PaddedRows*, 2> refs{};
    for (size_t h = 0; h < (isNarrow ? 1U : 2U); ++h) {
      if (h == 1 && dec.bit(m.refTree[0])) {  // the left half's
        refs[1] = refs[0];
        continue;
      }
      size_t node = 1;
      for (int b = 0; b < kRefBits; ++b) node = node * 2 + (dec.bit(m.refTree[node]) ? 1 : 0);
      const size_t back = node - (size_t{1} << kRefBits);
      if (back != 0 && back <= i) refs[h] = &block[i - back];
    }
    PaddedRows& g = block[i];
    if (isNarrow) {
      unpackRows<8>(m, dec, refs, g);
    } else {
      unpackRows<16>(m, dec, refs, g);
    }
    out[i] = unpadded(g, isNarrow);
  }
}

}  // namespace patedit::font
