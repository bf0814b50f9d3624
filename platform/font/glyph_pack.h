#pragma once
// Packing the double-byte glyphs in the form of glyph_model.h, for make_font: the
// model is trained on the glyphs themselves, each half's reference is the earlier glyph
// of its block that codes it in the fewest bits, and each block is coded alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyph_model.h"

namespace patedit::font {

struct GlyphPixels {
  PaddedRows rows;
  bool narrow;
};

// The stored form of the glyphs: the model, then every block's code one after another.
struct PackedGlyphs {
  std::vector<uint8_t> own, ref, place;  // weights, biased by 128
  std::vector<uint16_t> refTree;
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> blockStart;  // where each block's code begins, then the end
  GlyphModel model() const { return {own.data(), ref.data(), place.data(), refTree.data()}; }
};

namespace pack_detail {

// The range encoder that RangeDecoder reads.
class RangeEncoder {
 public:
  explicit RangeEncoder(std::vector<uint8_t>& out) : out_(out) {}
  void bit(bool one, uint32_t p) {
    const uint32_t bound = (range_ >> 12) * p;
    if (one) {
      range_ = bound;
    } else {
      low_ += bound;
      range_ -= bound;
    }
    while (range_ < (1U << 24)) {
      range_ <<= 8;
      shiftLow();
    }
  }
  void flush() {
    for (int i = 0; i < 5; ++i) shiftLow();
  }

 private:
  void shiftLow() {
    if (static_cast<uint32_t>(low_) < 0xFF000000U || (low_ >> 32) != 0) {
      const auto carry = static_cast<uint8_t>(low_ >> 32);
      uint8_t byte = cache_;
      do {
        out_.push_back(static_cast<uint8_t>(byte + carry));
        byte = 0xFF;
      } while (--pending_ != 0);
      cache_ = static_cast<uint8_t>(low_ >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFF) << 8;
  }
  std::vector<uint8_t>& out_;
  uint64_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFF;
  uint8_t cache_ = 0;
  uint64_t pending_ = 1;
};

struct Weights {
  std::vector<float> own = std::vector<float>(kOwnContexts);
  std::vector<float> ref = std::vector<float>(kRefContexts);
  std::vector<float> place = std::vector<float>(kPlaceContexts);
};

inline std::vector<uint8_t> quantised(std::vector<float>& w) {
  std::vector<uint8_t> q(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    const long v = std::clamp(std::lround(w[i] * kWeightScale), -127L, 127L);
    w[i] = static_cast<float>(v) / kWeightScale;
    q[i] = static_cast<uint8_t>(v + 128);
  }
  return q;
}

// Each glyph's references, as distances back within its block (0: none), per half.
using Refs = std::vector<std::array<size_t, 2>>;

// Glyph i's pixels of columns x0 to x1, in the decoder's order, with their contexts.
template <typename Visit>
void forEachPixel(const std::vector<GlyphPixels>& g, size_t i, const std::array<size_t, 2>& refs,
                  int x0, int x1, Visit visit) {
  const int width = g[i].narrow ? 8 : 16;
  const std::array<const PaddedRows*, 2> r = {refs[0] ? &g[i - refs[0]].rows : nullptr,
                                              refs[1] ? &g[i - refs[1]].rows : nullptr};
  for (int y = 0; y < 16; ++y) {
    const RowsAround a = rowsAround(g[i].rows, r, y);
    for (int x = x0; x < std::min(x1, width); ++x) {
      visit(contextsAt(a, y, x, width), (a.row >> (23 - x) & 1) != 0);
    }
  }
}

// Stochastic gradient descent of the pixels' code length, a few passes.
inline void train(const std::vector<GlyphPixels>& g, const Refs& refs, Weights& w) {
  for (int pass = 0; pass < 20; ++pass) {
    const float rate = 0.08F / static_cast<float>(1 + pass);
    for (size_t i = 0; i < g.size(); ++i) {
      forEachPixel(g, i, refs[i], 0, 16, [&](const PixelContexts& c, bool one) {
        const float z = w.own[c.own] + w.ref[c.ref] + w.place[c.place];
        const float step = rate * ((one ? 1.0F : 0.0F) - 1.0F / (1.0F + std::exp(-z)));
        w.own[c.own] += step;
        w.ref[c.ref] += step;
        w.place[c.place] += step;
      });
    }
  }
}

inline int hamming(const PaddedRows& a, const PaddedRows& b, int x0) {
  const uint32_t mask = 0xFFU << (16 - x0);  // the half's eight pixels
  int d = 0;
  for (size_t y = 2; y < 18; ++y) d += __builtin_popcount((a[y] ^ b[y]) & mask);
  return d;
}

// The tree's probabilities for the distances counted, and in entry 0 that of a right
// half taking its left half's reference.
inline std::vector<uint16_t> refTree(const std::vector<double>& count, double same, double wide) {
  std::vector<uint16_t> tree(size_t{1} << kRefBits, 0);
  tree[0] = static_cast<uint16_t>(std::clamp(std::lround((same + 0.5) / (wide + 1) * 4096), 1L, 4095L));
  for (size_t node = 1; node < tree.size(); ++node) {
    double zero = 0.5;
    double one = 0.5;
    int depth = 0;
    while ((node >> (depth + 1)) != 0) ++depth;
    for (size_t d = 0; d < count.size(); ++d) {
      const size_t leaf = d + tree.size();
      if ((leaf >> (kRefBits - depth)) != node) continue;
      ((leaf >> (kRefBits - depth - 1) & 1) ? one : zero) += count[d];
    }
    tree[node] = static_cast<uint16_t>(std::clamp(std::lround(one / (zero + one) * 4096), 1L, 4095L));
  }
  return tree;
}

inline std::vector<uint16_t> refTree(const std::vector<GlyphPixels>& g, const Refs& refs) {
  std::vector<double> count(size_t{1} << kRefBits, 0);
  double same = 0;
  double wide = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    ++count[refs[i][0]];
    if (g[i].narrow) continue;
    ++wide;
    if (refs[i][1] == refs[i][0]) {
      ++same;
    } else {
      ++count[refs[i][1]];
    }
  }
  return refTree(count, same, wide);
}

// The bits of half h's reference `back`, the left half's being `left`.
inline double refBits(const std::vector<uint16_t>& tree, size_t h, size_t back, size_t left) {
  double bits = 0;
  if (h == 1) {
    const double same = tree[0] / 4096.0;
    if (back == left) return -std::log2(same);
    bits -= std::log2(1 - same);
  }
  size_t node = 1;
  for (int b = kRefBits - 1; b >= 0; --b) {
    const bool one = (back >> b & 1) != 0;
    const double p = tree[node] / 4096.0;
    bits -= std::log2(one ? p : 1 - p);
    node = node * 2 + (one ? 1 : 0);
  }
  return bits;
}

}  // namespace pack_detail

inline PackedGlyphs packGlyphs(const std::vector<GlyphPixels>& g) {
  constexpr int kRounds = 2;
  using namespace pack_detail;
  const size_t n = g.size();
  // First each half's reference is the nearest glyph of the block, pixel for pixel.
  Refs refs(n, {0, 0});
  for (size_t i = 0; i < n; ++i) {
    const size_t first = i / kGlyphBlock * kGlyphBlock;
    for (size_t h = 0; h < (g[i].narrow ? 1U : 2U); ++h) {
      int best = 41;  // a reference further off than this helps no more than none
      for (size_t j = i; j-- > first;) {
        const int d = hamming(g[i].rows, g[j].rows, static_cast<int>(8 * h));
        if (d < best) {
          best = d;
          refs[i][h] = i - j;
        }
      }
    }
  }
  Weights w;
  PackedGlyphs out;
  const auto learn = [&] {
    train(g, refs, w);
    out.own = quantised(w.own);
    out.ref = quantised(w.ref);
    out.place = quantised(w.place);
    out.refTree = refTree(g, refs);
  };
  learn();
  // Then, with the model learnt, the reference that codes each half in the fewest bits,
  // and the model learnt again on those.
  std::array<double, 4096> costOne{};
  for (size_t p = 1; p < costOne.size(); ++p) costOne[p] = -std::log2(static_cast<double>(p) / 4096);
  const auto bitsOf = [&](uint32_t p, bool one) { return one ? costOne[p] : costOne[4096 - p]; };
  for (int round = 0; round < kRounds; ++round) {
    const GlyphModel m = out.model();
    for (size_t i = 0; i < n; ++i) {
      const size_t first = i / kGlyphBlock * kGlyphBlock;
      for (size_t h = 0; h < (g[i].narrow ? 1U : 2U); ++h) {
        double best = 1e30;
        size_t choice = 0;
        for (size_t back = 0; back <= i - first; ++back) {
          std::array<size_t, 2> tried = refs[i];
          tried[h] = back;
          double bits = refBits(out.refTree, h, back, refs[i][0]);
          forEachPixel(g, i, tried, static_cast<int>(8 * h), static_cast<int>(8 * h + 8),
                       [&](const PixelContexts& c, bool set) { bits += bitsOf(probabilityOf(m, c), set); });
          if (bits < best) {
            best = bits;
            choice = back;
          }
        }
        refs[i][h] = choice;
      }
    }
    learn();
  }
  const GlyphModel m = out.model();

  for (size_t first = 0; first < n; first += kGlyphBlock) {
    out.blockStart.push_back(static_cast<uint32_t>(out.bytes.size()));
    RangeEncoder enc(out.bytes);
    for (size_t i = first; i < std::min(n, first + kGlyphBlock); ++i) {
      for (size_t h = 0; h < (g[i].narrow ? 1U : 2U); ++h) {
        if (h == 1) {
          const bool same = refs[i][1] == refs[i][0];
          enc.bit(same, m.refTree[0]);
          if (same) continue;
        }
        size_t node = 1;
        for (int b = kRefBits - 1; b >= 0; --b) {
          const bool one = (refs[i][h] >> b & 1) != 0;
          enc.bit(one, m.refTree[node]);
          node = node * 2 + (one ? 1 : 0);
        }
      }
      forEachPixel(g, i, refs[i], 0, 16,
                   [&](const PixelContexts& c, bool set) { enc.bit(set, probabilityOf(m, c)); });
    }
    enc.flush();
  }
  out.blockStart.push_back(static_cast<uint32_t>(out.bytes.size()));
  return out;
}

}  // namespace patedit::font
