// The pattern file: the writer's bytes and every rule of the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pattern_file.h"

namespace patedit {
namespace {

// A pattern every field of which differs from 0 and from the fixtures' values.
Pattern before() {
  Pattern p;
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(1000 + c * 16 + cc);
      p.placestyle[c][cc] = static_cast<int16_t>(2000 + c * 16 + cc);
    }
  return p;
}
int16_t& colourOf(Pattern& p, int record) { return p.place[record / 16][record % 16]; }
int16_t& styleOf(Pattern& p, int record) { return p.placestyle[record / 16][record % 16]; }
int16_t colourOf(const Pattern& p, int record) { return p.place[record / 16][record % 16]; }
int16_t styleOf(const Pattern& p, int record) { return p.placestyle[record / 16][record % 16]; }

ReadResult read(const std::string& bytes, Pattern& p) {
  PatternReader reader(fromBytes(bytes));
  return readPattern(reader, p);
}

// "16 " and then `records` records "k k+1 ", the numbers of record k.
std::string numbered(int records, const char* sep = " ") {
  std::string s = "16";
  s += sep;
  for (int k = 0; k < records; ++k) s += std::to_string(k) + sep + std::to_string(k + 1) + sep;
  return s;
}

// Three painted cells, two in the first column and one atop the second: the header,
// then every cell column by column, top to bottom, each field and its space.
TEST(PatternWriter, WritesHeaderThenCellsColumnByColumn) {
  Pattern p;
  p.place[0][0] = 4;
  p.placestyle[0][0] = 1;
  p.place[0][1] = 15;
  p.placestyle[0][1] = 12;
  p.place[1][0] = 2;
  std::string expected = "16 4 1 15 12 ";
  for (int i = 0; i < 14; ++i) expected += "0 0 ";
  expected += "2 0 ";
  for (int i = 0; i < 239; ++i) expected += "0 0 ";
  EXPECT_EQ(writePattern(p), expected);
}

TEST(PatternWriter, EmptyPatternIsHeaderAnd512Zeros) {
  Pattern p;
  const std::string bytes = writePattern(p);
  EXPECT_EQ(bytes.size(), 3u + 256 * 4);
  EXPECT_EQ(bytes.substr(0, 7), "16 0 0 ");
  EXPECT_EQ(bytes.back(), ' ');
}

TEST(PatternFile, RoundTripsExtremeValues) {
  Pattern p;
  const int16_t values[] = {-32768, 32767, -1, 0, 1, 12, 15, 99, -100, 10000};
  for (int k = 0; k < 256; ++k) {
    colourOf(p, k) = values[k % 10];
    styleOf(p, k) = values[(k * 7 + 3) % 10];
  }
  Pattern q = before();
  ASSERT_EQ(read(writePattern(p), q), ReadResult::kRead);
  EXPECT_EQ(p, q);
}

TEST(PatternType, EqualOnlyWhenEveryFieldIs) {
  const Pattern p = before();
  EXPECT_EQ(p, before());
  // The last field of each array, so a comparison that stops short fails.
  Pattern colour = before();
  colour.place[15][15] = 0;
  EXPECT_NE(p, colour);
  Pattern style = before();
  style.placestyle[15][15] = 0;
  EXPECT_NE(p, style);
}

TEST(PatternType, ReadBackAsWritten) {
  const Pattern p = before();
  Pattern q;
  ASSERT_EQ(read(writePattern(p), q), ReadResult::kRead);
  EXPECT_EQ(q, p);
  Pattern refused = before();
  EXPECT_EQ(read("32 1 1 ", refused), ReadResult::kRefused);
  EXPECT_EQ(refused, p);
}

TEST(PatternReader, HeaderDecidesOnlyRefusal) {
  const struct {
    const char* header;
    ReadResult result;
  } cases[] = {{"16", ReadResult::kRead},   {"0", ReadResult::kRead},
               {"-1", ReadResult::kRead},   {"99", ReadResult::kRead},
               {"32", ReadResult::kRefused}, {"+32", ReadResult::kRefused},
               {"0032", ReadResult::kRefused}, {"65568", ReadResult::kRefused},
               {"x", ReadResult::kRefused},  {"-x", ReadResult::kRefused}};
  for (const auto& k : cases) {
    std::string bytes = numbered(256);
    bytes.replace(0, 2, k.header);
    Pattern p = before();
    EXPECT_EQ(read(bytes, p), k.result) << '"' << k.header << '"';
    const bool read = k.result == ReadResult::kRead;
    EXPECT_EQ(colourOf(p, 255), read ? 255 : colourOf(before(), 255)) << k.header;
    EXPECT_EQ(styleOf(p, 0), read ? 1 : styleOf(before(), 0)) << k.header;
  }
}

TEST(PatternReader, FileWithNoNumberAtItsStartIsRefused) {
  for (const char* bytes : {"", "  \r\n\t", "hello 16 0 0", "\x1a" "16 1 1"}) {
    Pattern p = before();
    EXPECT_EQ(read(bytes, p), ReadResult::kRefused) << '"' << bytes << '"';
    const Pattern old = before();
    EXPECT_EQ(p, old);
  }
}

// Each case: the bytes, then how many fields (colour of record 0, its style, colour
// of record 1, ...) are read from the file; every later field keeps its old value.
struct ReaderCase {
  const char* name;
  std::string bytes;
  int fieldsRead;
};

TEST(PatternReader, ReadsFieldsByTheRules) {
  std::string crlf = numbered(256, "\r\n");
  std::string mixed = "\t\v\f 16\n\n";
  for (int k = 0; k < 256; ++k) mixed += std::to_string(k) + "\t \r\n" + std::to_string(k + 1) + "   ";
  std::string letter = numbered(5) + "5 x 6 7 ";
  std::string ctrlZ = numbered(40) + "\x1a" + "40 41 ";
  std::string shortFile = numbered(100) + "100";
  std::string trailing = numbered(256) + "\r\n999 999 junk";
  std::string nospace = "16";
  for (int k = 0; k < 256; ++k) nospace += "+" + std::to_string(k) + "+" + std::to_string(k + 1);
  std::string crInside;  // "1\r6 0 1 1 2 ... 1\r0 1\r1 ..."
  for (const char b : numbered(256)) {
    if (b != ' ' && !crInside.empty() && crInside.back() != ' ') crInside += '\r';
    crInside += b;
  }

  const ReaderCase cases[] = {
      {"writer's single line", numbered(256), 512},
      {"CR LF line ends", crlf, 512},
      {"tabs, vertical tabs, runs of spaces", mixed, 512},
      {"signs separate numbers without spaces", nospace, 512},
      {"a carriage return inside a number is not there", crInside, 512},
      {"letter in place of the style of record 5", letter, 11},
      {"Ctrl-Z ends the data", ctrlZ, 80},
      {"file ends after the colour of record 100", shortFile, 201},
      {"bytes after the 256th record are ignored", trailing, 512},
      {"header only", "16 ", 0},
  };
  for (const auto& k : cases) {
    Pattern p = before();
    ASSERT_EQ(read(k.bytes, p), ReadResult::kRead) << k.name;
    for (int f = 0; f < 512; ++f) {
      const int record = f / 2;
      const int16_t got = f % 2 ? styleOf(p, record) : colourOf(p, record);
      Pattern old = before();
      const int16_t want = f < k.fieldsRead ? static_cast<int16_t>(record + f % 2)
                                            : (f % 2 ? styleOf(old, record) : colourOf(old, record));
      ASSERT_EQ(got, want) << k.name << ": field " << f;
    }
  }
}

TEST(PatternReader, NumbersKeepTheirLow16Bits) {
  const struct {
    const char* text;
    int16_t value;
  } cases[] = {{"-1", -1},         {"99", 99},           {"+7", 7},
               {"00012", 12},      {"32767", 32767},     {"32768", -32768},
               {"-32769", 32767},  {"65536", 0},         {"65551", 15},
               {"4294967311", 15}, {"-4294967297", -1},
               {"100000000000000000000000000000000000000000000000000000000000000000000000001", 1}};
  for (const auto& k : cases) {
    Pattern p = before();
    ASSERT_EQ(read(std::string("16 ") + k.text + " 3 ", p), ReadResult::kRead);
    EXPECT_EQ(colourOf(p, 0), k.value) << k.text;
    EXPECT_EQ(styleOf(p, 0), 3) << k.text;
  }
}

TEST(PatternReader, LoneSignIsConsumedWithoutAValue) {
  Pattern p = before();
  // The colour of record 0 is a lone sign: that read fails, and so does the rest of
  // the record's format; the next record goes on after the sign.
  ASSERT_EQ(read("16 - 5 6 7 8 ", p), ReadResult::kRead);
  const Pattern old = before();
  EXPECT_EQ(p.place[0][0], old.place[0][0]);
  EXPECT_EQ(p.placestyle[0][0], old.placestyle[0][0]);
  EXPECT_EQ(p.place[0][1], 5);
  EXPECT_EQ(p.placestyle[0][1], 6);
  EXPECT_EQ(p.place[0][2], 7);
  EXPECT_EQ(p.placestyle[0][2], 8);
}

TEST(PatternReader, StreamsHugeWhitespaceAndDigitRuns) {
  // Megabytes of whitespace before the header and a digit run far beyond any integer.
  const size_t blank = 8u << 20;
  size_t served = 0;
  std::string tail = "16 ";
  tail += std::string(1u << 20, '9') + " 4 ";
  size_t tailPos = 0;
  PatternReader reader([&](char* buf, size_t size) -> size_t {
    if (served < blank) {
      const size_t n = std::min(size, blank - served);
      std::memset(buf, served % 2 ? '\n' : ' ', n);
      served += n;
      return n;
    }
    const size_t n = std::min(size, tail.size() - tailPos);
    std::memcpy(buf, tail.data() + tailPos, n);
    tailPos += n;
    return n;
  });
  Pattern p = before();
  ASSERT_EQ(readPattern(reader, p), ReadResult::kRead);
  // 10^(2^20) - 1 modulo 65536: 10^k is 0 modulo 65536 from k = 16 on.
  EXPECT_EQ(p.place[0][0], -1);
  EXPECT_EQ(p.placestyle[0][0], 4);
}

}  // namespace
}  // namespace patedit
