#pragma once
// The pattern file: "16 ", then colour and style of each of the 256 cells, column by
// column, each number followed by one space. Pure code over bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace patedit {

// A whole pattern: colour and fill style of every cell, indexed [column][row]. The
// editor holds one; tools, tests and benchmarks make their own.
struct Pattern {
  int16_t place[16][16]{};
  int16_t placestyle[16][16]{};

  // Byte for byte, as fast as memcmp: two arrays of int16_t have no padding.
  bool operator==(const Pattern& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};
static_assert(sizeof(Pattern) == 2 * 16 * 16 * sizeof(int16_t), "a Pattern is its two arrays");

// The bytes of a pattern file for the pattern.
std::string writePattern(const Pattern& pattern);

// Reads numbers from a stream of bytes the way "%d" and "%d %d " of a text-mode
// fscanf do. Whitespace is bytes 9-13 and 32; carriage returns are dropped; byte 26
// ends the data. A number keeps its low 16 bits however long it is. The first byte
// that is neither whitespace, sign nor digit stops every later read.
class PatternReader {
 public:
  // `source` fills up to `size` bytes and returns how many; 0 at the end.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  explicit PatternReader(Source source) : source_(std::move(source)) {}

  // "%d ": stores into `value` and returns true when a number was read.
  bool number(int16_t& value);
  // "%d %d ": the second number is read only when the first was.
  void record(int16_t& colour, int16_t& style);

 private:
  int peek();
  void take() { ++pos_; }
  void skipSpace();

  Source source_;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
};

enum class ReadResult { kRead, kRefused };

// Reads a whole file into the pattern: the header, then 256 records in the writer's
// order. A header of 32, or a file with no number at its start, is refused and
// changes nothing. Fields that cannot be read keep their values.
ReadResult readPattern(PatternReader& reader, Pattern& pattern);

// The header test on its own, for a reader that reads the records itself.
ReadResult readHeader(PatternReader& reader);

// A source over bytes in memory.
PatternReader::Source fromBytes(const std::string& bytes);

}  // namespace patedit
