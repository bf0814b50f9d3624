/*
 * Packs a pattern into a link fragment and unpacks it again. The writer picks the short form when
 * every number fits in 4 bits, appends two check bytes and encodes the whole. The reader goes the
 * other way, testing the tag, the length, the characters and the check in turn, each with its own
 * message. Only after all four does it build the cells, and it assigns them to the caller's
 * pattern in one step.
 */
#include "pattern_link.h"

#include <array>
#include <cstdint>
#include <vector>

#include "base64.h"

namespace patedit {

namespace {

constexpr std::string_view kShortTag = "p1";
constexpr std::string_view kFullTag = "p2";
constexpr size_t kCells = 256;
constexpr size_t kShortBytes = kCells;
constexpr size_t kFullBytes = kCells * 4;

// Fletcher-16 of the bytes, high byte first.
std::array<uint8_t, 2> check(const std::vector<uint8_t>& bytes) {
  // Because b adds up the running values of a, the order of the bytes counts too: 1, 2 gives a =
  // 3, b = 4, while 2, 1 gives a = 3, b = 5.
  unsigned a = 0;
  unsigned b = 0;
  for (const uint8_t byte : bytes) {
    a = (a + byte) % 255;
    b = (b + a) % 255;
  }
  return {static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// The characters needed for `bytes` bytes.
constexpr size_t encodedLength(size_t bytes) { return (bytes * 8 + 5) / 6; }

bool fitsShort(const Pattern& pattern) {
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      if (pattern.place[c][cc] < 0 || pattern.place[c][cc] > 15 || pattern.placestyle[c][cc] < 0 ||
          pattern.placestyle[c][cc] > 15)
        return false;
    }
  }
  return true;
}

}  // namespace

std::string patternLink(const Pattern& pattern) {
  std::vector<uint8_t> bytes;
  const bool small = fitsShort(pattern);
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      // Through uint16_t, so that a negative number is split by its bit pattern: -2 becomes the
      // bytes 255 and 254.
      const auto colour = static_cast<uint16_t>(pattern.place[c][cc]);
      const auto style = static_cast<uint16_t>(pattern.placestyle[c][cc]);
      if (small) {
        // Colour 14 in style 1 gives 14 * 16 + 1 = 225. fitsShort has made sure that neither half
        // spills into the other.
        bytes.push_back(static_cast<uint8_t>(colour << 4 | style));
      } else {
        for (const uint16_t v : {colour, style}) {
          bytes.push_back(static_cast<uint8_t>(v >> 8));
          bytes.push_back(static_cast<uint8_t>(v));
        }
      }
    }
  }
  const std::array<uint8_t, 2> sum = check(bytes);
  bytes.insert(bytes.end(), sum.begin(), sum.end());
  return std::string(small ? kShortTag : kFullTag) + base64(bytes, kBase64Url);
}

bool readPatternLink(std::string_view fragment, Pattern& pattern, std::string& error) {
  const bool small = fragment.starts_with(kShortTag);
  if (!small && !fragment.starts_with(kFullTag)) {
    error = "it holds no pattern (a pattern's link ends in #p1 or #p2 and its code)";
    return false;
  }
  const std::string_view code = fragment.substr(2);
  // The 2 is for the check bytes. The short form has 258 bytes, so (2064 + 5) / 6 = 344
  // characters; the full form has 1026, so 1368.
  const size_t want = encodedLength((small ? kShortBytes : kFullBytes) + 2);
  if (code.size() != want) {
    error = code.size() < want ? "it is cut short (" : "it is too long (";
    error += std::to_string(code.size()) + " characters of code, not " + std::to_string(want) + ")";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!fromBase64(code, kBase64Url, bytes)) {
    error = "it has a character that no pattern's link has";
    return false;
  }
  const std::array<uint8_t, 2> sum{bytes[bytes.size() - 2], bytes[bytes.size() - 1]};
  bytes.resize(bytes.size() - 2);
  if (check(bytes) != sum) {
    error = "it is damaged (its check does not match its cells)";
    return false;
  }
  Pattern out;
  // Cell i is column i / 16, row i % 16, the order in which patternLink wrote them: i = 35 is
  // column 2, row 3.
  for (size_t i = 0; i < kCells; ++i) {
    int16_t& colour = out.place[i / 16][i % 16];
    int16_t& style = out.placestyle[i / 16][i % 16];
    if (small) {
      colour = static_cast<int16_t>(bytes[i] >> 4);
      style = static_cast<int16_t>(bytes[i] & 15U);
    } else {
      colour = static_cast<int16_t>(static_cast<uint16_t>(bytes[4 * i] << 8 | bytes[4 * i + 1]));
      style = static_cast<int16_t>(static_cast<uint16_t>(bytes[4 * i + 2] << 8 | bytes[4 * i + 3]));
    }
  }
  pattern = out;
  return true;
}

}  // namespace patedit
