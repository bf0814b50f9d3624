/*
 * Encodes characters as UTF-8, decodes them back and spells out single bytes as hex escapes; each
 * continuation byte carries six bits of the character.
 */
#include "utf8.h"

namespace patedit {

void appendEscapedByte(std::string& s, unsigned char b) {
  constexpr char kHex[] = "0123456789abcdef";
  s.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 0xFU]);
}

void appendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For U+2014 the three bytes come out as E2 80 94.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<char32_t> decodeUtf8(const char* s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    int extra = 0;
    char32_t c = *p;
    if (c >= 0xF0) {
      extra = 3;
      c &= 0x07;
    } else if (c >= 0xE0) {
      extra = 2;
      c &= 0x0F;
    } else if (c >= 0xC0) {
      extra = 1;
      c &= 0x1F;
    } else if (c >= 0x80) {
      // A continuation byte cannot start a character, so decoding stops here and keeps what came
      // before it.
      break;
    }
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      // The terminating zero fails this test too, so a text cut off inside a sequence is not read
      // past its end.
      if ((*p & 0xC0) != 0x80) return out;
      c = (c << 6) | (*p & 0x3F);
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace patedit
