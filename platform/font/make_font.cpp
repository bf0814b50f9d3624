// Builds the text layer's font and the Unicode-to-Shift-JIS table from GNU Unifont's
// Japanese set, so the program needs no font file at run time. It writes them in the
// stored form of font_decode.h, and only after checking that the program's unpacking
// of that form gives every glyph and every mapping exactly.
//
//   make_font unifont_jp.hex font_data.cpp
//
// Every Shift-JIS code is mapped to Unicode with the C library's CP932 converter and
// given the Unifont glyph of that character; byte 5C shows as the yen sign.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "font_decode.h"
#include "glyph_pack.h"

using namespace patedit::font;

namespace {

using Glyph = std::vector<uint8_t>;  // 16 bytes (8x16) or 32 bytes (16x16), row by row

std::map<uint32_t, Glyph> readHex(const char* path) {
  std::map<uint32_t, Glyph> glyphs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string bits = line.substr(colon + 1);
    if (bits.size() != 32 && bits.size() != 64) continue;
    Glyph g;
    for (size_t i = 0; i < bits.size(); i += 2) {
      g.push_back(static_cast<uint8_t>(std::stoul(bits.substr(i, 2), nullptr, 16)));
    }
    glyphs[static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = g;
  }
  return glyphs;
}

// The Unicode scalar of one Shift-JIS character, or 0 when it has none.
uint32_t toUnicode(iconv_t cd, const uint8_t* sjis, size_t len) {
  char in[2] = {static_cast<char>(sjis[0]), len > 1 ? static_cast<char>(sjis[1]) : '\0'};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = len;
  size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
  if (sizeof out - ol != 4) return 0;
  uint32_t u = 0;
  std::memcpy(&u, out, 4);
  return u;
}

// Appends printf-style text to `out`.
template <typename... Args>
void appendf(std::string& out, const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, format, args...);
  out.pop_back();  // the terminating zero
}

void emitBytes(std::string& out, const Glyph& g) {
  out += "{";
  for (size_t i = 0; i < g.size(); ++i) appendf(out, "%s0x%02X", i ? "," : "", g[i]);
  out += "}";
}

template <typename T>
void emitArray(std::string& out, const char* type, const char* name, const std::vector<T>& values) {
  appendf(out, "const %s %s[%zu] = {", type, name, values.empty() ? size_t{1} : values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    appendf(out, "%s%u", i == 0 ? "\n" : i % 32 ? "," : ",\n", static_cast<unsigned>(values[i]));
  }
  out += "};\n\n";
}

// The font as the program shows it, every table whole: what the stored form must give.
struct Reference {
  std::vector<Glyph> full;                  // for each double-byte code; all zero: none
  std::map<uint32_t, uint16_t> fromUnicode;  // the first code of a character wins
  std::array<std::vector<uint8_t>, 4> encoded;  // the stored form's arrays, as written
  PackedGlyphs glyphs;
  std::vector<uint16_t> blockLength;
};

// Single-byte characters: ASCII and half-width katakana; byte 5C shows the yen sign.
void emitHalf(std::string& out, const std::map<uint32_t, Glyph>& glyphs, Reference& ref) {
  out += "const uint8_t kHalf[256][16] = {\n";
  for (int b = 0; b < 256; ++b) {
    const uint32_t u = halfUnicode(b);
    Glyph g(16, 0);
    auto it = glyphs.find(u);
    if (u && it != glyphs.end() && it->second.size() == 16) g = it->second;
    out += "  ";
    emitBytes(out, g);
    out += ",\n";
    if (u) ref.fromUnicode.emplace(u, static_cast<uint16_t>(b));
  }
  ref.fromUnicode.emplace(0x5C, 0x5C);  // a typed backslash is the same byte
  out += "};\n\n";
}

// A narrow glyph centred in the full-width cell.
Glyph widened(const Glyph& g) {
  Glyph wide(32, 0);
  for (int r = 0; r < 16; ++r) {
    const unsigned v = static_cast<unsigned>(g[static_cast<size_t>(r)]) << 4;
    wide[static_cast<size_t>(2 * r)] = static_cast<uint8_t>(v >> 8);
    wide[static_cast<size_t>(2 * r + 1)] = static_cast<uint8_t>(v);
  }
  return wide;
}

void setBit(std::vector<uint8_t>& bits, size_t i) {
  if (bits.size() <= i / 8) bits.resize(i / 8 + 1, 0);
  bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | 1U << (i % 8));
}

// Double-byte characters in the stored form (font_decode.h). False, with a message,
// when a character lies beyond the 16-bit range that form holds.
bool emitFull(std::string& out, iconv_t cd, const std::map<uint32_t, Glyph>& glyphs,
              Reference& ref) {
  std::vector<uint8_t> high(kFullCodes);
  std::vector<uint8_t> low(kFullCodes);
  std::map<uint32_t, bool> distinct;  // each scalar met, ascending: whether it has a glyph
  ref.full.assign(kFullCodes, Glyph(32, 0));
  uint32_t previous = 0;
  for (int li = 0; li < kFullLeads; ++li) {
    for (int ti = 0; ti < kFullTrails; ++ti) {
      const size_t i = static_cast<size_t>(li * kFullTrails + ti);
      const uint8_t code[2] = {leadByte(li), trailByte(ti)};
      const uint32_t u = toUnicode(cd, code, 2);
      if (u > 0xFFFF) {
        std::fprintf(stderr, "make_font: %02X%02X is U+%X, beyond the stored form's 16 bits\n",
                     code[0], code[1], u);
        return false;
      }
      const uint32_t delta = (u - previous) & 0xFFFF;
      previous = u;
      high[i] = static_cast<uint8_t>(delta >> 8);
      low[i] = static_cast<uint8_t>(delta);
      if (!u) continue;
      ref.fromUnicode.emplace(u, static_cast<uint16_t>(code[0] << 8 | code[1]));
      auto it = glyphs.find(u);
      distinct[u] = it != glyphs.end();
      if (it != glyphs.end()) ref.full[i] = it->second.size() == 16 ? widened(it->second) : it->second;
    }
  }
  std::vector<uint8_t> hasGlyph;
  std::vector<uint8_t> narrow;
  std::vector<GlyphPixels> ascending;  // the glyphs in ascending order of scalar
  std::vector<bool> common;
  size_t n = 0;
  for (const auto& [u, has] : distinct) {
    if (has) {
      const Glyph& g = glyphs.at(u);
      GlyphPixels p{{}, g.size() == 16};
      for (size_t r = 0; r < 16; ++r) {
        const unsigned row = p.narrow ? g[r] << 8U : g[2 * r] << 8U | g[2 * r + 1];
        p.rows[r + 2] = row << 8;
      }
      ascending.push_back(p);
      common.push_back(isCommon(ref.fromUnicode.at(u)));
      setBit(hasGlyph, n);
    }
    ++n;
  }
  // Stored in blocks, each with its common characters' glyphs first, where decodeFont
  // places them.
  std::vector<GlyphPixels> pixels;
  for (size_t first = 0; first < ascending.size(); first += kGlyphBlock) {
    const size_t end = std::min(ascending.size(), first + kGlyphBlock);
    for (int c = 1; c >= 0; --c) {
      for (size_t r = first; r < end; ++r) {
        if (common[r] == (c == 1)) pixels.push_back(ascending[r]);
      }
    }
  }
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i].narrow) setBit(narrow, i);
  }
  hasGlyph.resize(n / 8 + 1, 0);
  narrow.resize(pixels.size() / 8 + 1, 0);
  PackedGlyphs packed = packGlyphs(pixels);
  emitArray(out, "uint8_t", "kUnicodeHigh", high);
  emitArray(out, "uint8_t", "kUnicodeLow", low);
  emitArray(out, "uint8_t", "kHasGlyph", hasGlyph);
  emitArray(out, "uint8_t", "kNarrow", narrow);
  emitArray(out, "uint8_t", "kOwnWeights", packed.own);
  emitArray(out, "uint8_t", "kRefWeights", packed.ref);
  emitArray(out, "uint8_t", "kPlaceWeights", packed.place);
  emitArray(out, "uint16_t", "kRefTree", packed.refTree);
  emitArray(out, "uint8_t", "kPacked", packed.bytes);
  std::vector<uint16_t> lengths;
  for (size_t b = 0; b + 1 < packed.blockStart.size(); ++b) {
    const uint32_t length = packed.blockStart[b + 1] - packed.blockStart[b];
    if (length > 0xFFFF) {
      std::fprintf(stderr, "make_font: block %zu packs into %u bytes, beyond 16 bits\n", b, length);
      return false;
    }
    lengths.push_back(static_cast<uint16_t>(length));
  }
  emitArray(out, "uint16_t", "kBlockLength", lengths);
  out += "const EncodedFont kEncoded = {kUnicodeHigh, kUnicodeLow, kHasGlyph, kNarrow,\n"
         "    {kOwnWeights, kRefWeights, kPlaceWeights, kRefTree}, kPacked, kBlockLength};\n\n";
  // What decodeFont reads, to check it against the reference.
  ref.encoded = {std::move(high), std::move(low), std::move(hasGlyph), std::move(narrow)};
  ref.glyphs = std::move(packed);
  ref.blockLength = std::move(lengths);
  return true;
}

// True when the stored form unpacks to every glyph and every mapping of the reference.
bool roundTrips(const Reference& ref) {
  const auto& b = ref.encoded;
  const EncodedFont e{b[0].data(), b[1].data(), b[2].data(), b[3].data(),
                      ref.glyphs.model(), ref.glyphs.bytes.data(), ref.blockLength.data()};
  const FontTables t = decodeFont(e);
  GlyphStore s = emptyStore(t);
  for (size_t i = 0; i < kFullCodes; ++i) {
    const auto& g = glyphAt(s, t, e, t.fullIndex[i]);
    if (!std::equal(g.begin(), g.end(), ref.full[i].begin(), ref.full[i].end())) {
      std::fprintf(stderr, "make_font: the stored form changes the glyph of %02X%02X\n",
                   leadByte(static_cast<int>(i) / kFullTrails),
                   trailByte(static_cast<int>(i) % kFullTrails));
      return false;
    }
  }
  size_t mapped = 0;
  for (size_t u = 0; u < t.fromUnicode.size(); ++u) {
    if (!t.fromUnicode[u]) continue;
    ++mapped;
    auto it = ref.fromUnicode.find(static_cast<uint32_t>(u));
    if (it == ref.fromUnicode.end() || it->second != t.fromUnicode[u]) {
      std::fprintf(stderr, "make_font: the stored form changes the code of U+%zX\n", u);
      return false;
    }
  }
  if (mapped != ref.fromUnicode.size()) {
    std::fprintf(stderr, "make_font: the stored form loses %zu Unicode mappings\n",
                 ref.fromUnicode.size() - mapped);
    return false;
  }
  return true;
}

// The whole generated source, or an empty string when it cannot be made.
std::string fontSource(iconv_t cd, const std::map<uint32_t, Glyph>& glyphs) {
  std::string out =
      "// Generated by make_font from unifont_jp.hex. Do not edit.\n"
      "#include \"font/font_decode.h\"\n\nnamespace patedit::font {\n\n";
  Reference ref;
  emitHalf(out, glyphs, ref);
  if (!emitFull(out, cd, glyphs, ref) || !roundTrips(ref)) return {};
  out += "}  // namespace patedit::font\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font unifont_jp.hex font_data.cpp\n");
    return 2;
  }
  const auto glyphs = readHex(argv[1]);
  if (glyphs.empty()) {
    std::fprintf(stderr, "make_font: no glyphs in %s\n", argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open fails.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("make_font: iconv_open CP932");
    return 1;
  }
  const std::string source = fontSource(cd, glyphs);
  iconv_close(cd);
  if (source.empty()) return 1;
  // Written only once it is whole, so that a failure leaves no half table behind.
  std::FILE* f = std::fopen(argv[2], "w");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = std::fwrite(source.data(), 1, source.size(), f) == source.size();
  if (std::fclose(f) != 0 || !written) {
    std::perror(argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
