// Builds the text layer's font and the Unicode-to-Shift-JIS table from GNU Unifont's
// Japanese set, so the program needs no font file at run time.
//
//   make_font unifont_jp.hex font_data.cpp
//
// Every Shift-JIS code is mapped to Unicode with the C library's CP932 converter and
// given the Unifont glyph of that character; byte 5C shows as the yen sign.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "font.h"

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

// Unicode scalars with the Shift-JIS code of each, in the order they were met.
using CodeList = std::vector<std::pair<uint32_t, uint16_t>>;

// Single-byte characters: ASCII and half-width katakana; byte 5C shows the yen sign.
void emitHalf(std::string& out, const std::map<uint32_t, Glyph>& glyphs, CodeList& fromUnicode) {
  out += "const uint8_t kHalf[256][16] = {\n";
  for (int b = 0; b < 256; ++b) {
    uint32_t u = 0;
    if (b >= 0x20 && b <= 0x7E) u = static_cast<uint32_t>(b);
    if (b >= 0xA1 && b <= 0xDF) u = 0xFF61 + static_cast<uint32_t>(b - 0xA1);
    if (b == 0x5C) u = 0xA5;
    Glyph g(16, 0);
    auto it = glyphs.find(u);
    if (u && it != glyphs.end() && it->second.size() == 16) g = it->second;
    out += "  ";
    emitBytes(out, g);
    out += ",\n";
    if (u) fromUnicode.emplace_back(u, static_cast<uint16_t>(b));
  }
  fromUnicode.emplace_back(0x5C, 0x5C);  // a typed backslash is the same byte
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

// Double-byte characters, as an index over every lead and trail byte pair into the
// list of their glyphs.
void emitFull(std::string& out, iconv_t cd, const std::map<uint32_t, Glyph>& glyphs,
              CodeList& fromUnicode) {
  std::vector<uint16_t> index(kFullLeads * kFullTrails, 0);
  std::vector<Glyph> full(1, Glyph(32, 0));  // entry 0: no glyph
  for (int li = 0; li < kFullLeads; ++li) {
    for (int ti = 0; ti < kFullTrails; ++ti) {
      const uint8_t code[2] = {leadByte(li), trailByte(ti)};
      const uint32_t u = toUnicode(cd, code, 2);
      if (!u) continue;
      fromUnicode.emplace_back(u, static_cast<uint16_t>(code[0] << 8 | code[1]));
      auto it = glyphs.find(u);
      if (it == glyphs.end()) continue;
      index[static_cast<size_t>(li * kFullTrails + ti)] = static_cast<uint16_t>(full.size());
      full.push_back(it->second.size() == 16 ? widened(it->second) : it->second);
    }
  }
  appendf(out, "const uint16_t kFullIndex[%d] = {", kFullLeads * kFullTrails);
  for (size_t i = 0; i < index.size(); ++i) {
    appendf(out, "%s%u", i == 0 ? "\n  " : i % 24 ? "," : ",\n  ", index[i]);
  }
  out += "};\n\n";
  appendf(out, "const uint8_t kFull[%zu][32] = {\n", full.size());
  for (const auto& g : full) {
    out += "  ";
    emitBytes(out, g);
    out += ",\n";
  }
  out += "};\n\n";
}

// Unicode to Shift-JIS, sorted; the first code of a character wins.
void emitFromUnicode(std::string& out, const CodeList& fromUnicode) {
  std::map<uint32_t, uint16_t> reverse;
  for (const auto& [u, s] : fromUnicode) reverse.emplace(u, s);
  appendf(out, "const UnicodeToSjis kFromUnicode[%zu] = {", reverse.size());
  size_t n = 0;
  for (const auto& [u, s] : reverse) {
    appendf(out, "%s{0x%X,0x%X}", n == 0 ? "\n  " : n % 8 ? "," : ",\n  ", u, s);
    ++n;
  }
  out += "};\n";
  appendf(out, "const size_t kFromUnicodeSize = %zu;\n\n", reverse.size());
}

// The whole generated source.
std::string fontSource(iconv_t cd, const std::map<uint32_t, Glyph>& glyphs) {
  std::string out =
      "// Generated by make_font from unifont_jp.hex. Do not edit.\n"
      "#include \"font/font.h\"\n\nnamespace patedit::font {\n\n";
  CodeList fromUnicode;
  emitHalf(out, glyphs, fromUnicode);
  emitFull(out, cd, glyphs, fromUnicode);
  emitFromUnicode(out, fromUnicode);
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
