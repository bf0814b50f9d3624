/*
 * Turns a Pattern into the text of a pattern file and back. The writer walks the cells column by
 * column, and the reader pulls numbers in that same order through a small buffer refilled from a
 * caller's source. The parsing all rests on peek(), which shows the next byte without consuming
 * it. The header must be read before the records, since both advance the one reader.
 */
#include "pattern_file.h"

#include <charconv>
#include <memory>

namespace patedit {

std::string writePattern(const Pattern& pattern) {
  std::string out = "16 ";
  // The longest number, -32768, takes 6 characters and its space 1, so a cell needs at most 14.
  out.reserve(3 + 256 * 14);
  char buf[16];
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      for (int16_t v : {pattern.place[c][cc], pattern.placestyle[c][cc]}) {
        char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        *end++ = ' ';
        out.append(buf, end);
      }
    }
  }
  return out;
}

namespace {

bool isSpace(int b) { return b == ' ' || (b >= 9 && b <= 13); }
bool isDigit(int b) { return b >= '0' && b <= '9'; }
constexpr int kEnd = -1;
constexpr char kCtrlZ = 26;

}  // namespace

int PatternReader::peek() {
  for (;;) {
    while (pos_ < end_) {
      const char b = buffer_[pos_];
      if (b == '\r') {  // text mode: carriage returns are not part of the data
        ++pos_;
        continue;
      }
      if (b == kCtrlZ) {
        ended_ = true;
        pos_ = end_;
        return kEnd;
      }
      // Unsigned, so that byte 255 comes back as 255 and not as -1, which is kEnd.
      return static_cast<unsigned char>(b);
    }
    if (ended_) return kEnd;
    pos_ = 0;
    end_ = source_(buffer_, sizeof buffer_);
    if (end_ == 0) {
      ended_ = true;
      return kEnd;
    }
  }
}

void PatternReader::skipSpace() {
  while (isSpace(peek())) take();
}

bool PatternReader::number(int16_t& value) {
  skipSpace();
  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    take();  // a sign without digits is consumed all the same
  }
  if (!isDigit(peek())) return false;
  uint16_t v = 0;  // only the low 16 bits are kept, so no digit run can overflow
  for (int b = peek(); isDigit(b); b = peek()) {
    // Wraps modulo 65536: the digits 65537 leave 1, and 40000 is stored as -25536.
    v = static_cast<uint16_t>(v * 10U + static_cast<unsigned>(b - '0'));
    take();
  }
  if (negative) v = static_cast<uint16_t>(0U - v);
  value = static_cast<int16_t>(v);
  skipSpace();
  return true;
}

void PatternReader::record(int16_t& colour, int16_t& style) {
  if (number(colour)) number(style);
}

ReadResult readHeader(PatternReader& reader) {
  int16_t u = 0;
  if (!reader.number(u) || u == 32) return ReadResult::kRefused;
  return ReadResult::kRead;
}

ReadResult readPattern(PatternReader& reader, Pattern& pattern) {
  if (readHeader(reader) == ReadResult::kRefused) return ReadResult::kRefused;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) reader.record(pattern.place[c][cc], pattern.placestyle[c][cc]);
  }
  return ReadResult::kRead;
}

// The copy of the bytes and the position are shared pointers, so the source outlives `bytes` and
// copies of it advance together.
PatternReader::Source fromBytes(const std::string& bytes) {
  auto data = std::make_shared<std::string>(bytes);
  auto pos = std::make_shared<size_t>(0);
  return [data, pos](char* buffer, size_t size) {
    const size_t n = data->copy(buffer, size, *pos);
    *pos += n;
    return n;
  };
}

}  // namespace patedit
