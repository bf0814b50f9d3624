/*
 * Regroups bytes into 6-bit alphabet indexes and back through a small bit accumulator, highest
 * bits first.
 */
#include "base64.h"

namespace patedit {

std::string base64(const std::vector<uint8_t>& bytes, std::string_view alphabet) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += alphabet[bits >> count & 63U];
    }
  }
  // Leftover bits are filled with zeros on the right: a lone 0xFF leaves 11, which becomes 110000,
  // index 48.
  if (count > 0) out += alphabet[bits << (6 - count) & 63U];
  return out;
}

bool fromBase64(std::string_view text, std::string_view alphabet, std::vector<uint8_t>& bytes) {
  uint32_t bits = 0;
  int count = 0;
  for (const char ch : text) {
    const size_t value = alphabet.find(ch);
    // Bytes decoded before the bad character stay appended.
    if (value == std::string_view::npos) return false;
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return true;
}

}  // namespace patedit
