// A pattern's link: every pattern comes back whole, the short form within its length,
// and links cut short, mistyped or of another kind refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "pattern_link.h"

namespace patedit {
namespace {

// The same seed gives the same pattern on every run, as the standard fixes mt19937's sequence.
// Values run from 0 to colours - 1 and styles - 1, so both arguments must be above 0; with 65536
// the cast wraps the upper half, 40000 becoming -25536.
Pattern randomPattern(uint32_t seed, int colours, int styles) {
  std::mt19937 rng(seed);
  Pattern p;
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(rng() % static_cast<uint32_t>(colours));
      p.placestyle[c][cc] = static_cast<int16_t>(rng() % static_cast<uint32_t>(styles));
    }
  return p;
}

// A refused link fails the test here but `back` is still returned. For the empty pattern only this
// check notices a refusal, since an untouched `back` equals it.
Pattern roundTrip(const Pattern& p) {
  Pattern back;
  std::string error;
  EXPECT_TRUE(readPatternLink(patternLink(p), back, error)) << error;
  return back;
}

TEST(PatternLink, EditorPatternsAreShortAndComeBackWhole) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    const Pattern p = randomPattern(seed, 16, 13);
    const std::string link = patternLink(p);
    EXPECT_EQ(link.substr(0, 2), "p1");
    EXPECT_LE(link.size(), 700U);
    // The prefix takes 2 characters and the code 344, which at 6 bits each is 258 bytes for 256
    // cells.
    EXPECT_EQ(link.size(), 346U);
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(roundTrip(p), p);
  }
  EXPECT_EQ(roundTrip(Pattern{}), Pattern{});
}

TEST(PatternLink, OtherValuesAreKeptInFull) {
  // Negative and large values, and one cell's colour or style out of range among
  // ordinary ones.
  Pattern wide = randomPattern(7, 65536, 65536);
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) wide.place[c][cc] = static_cast<int16_t>(wide.place[c][cc] - 32768);
  Pattern one = randomPattern(8, 16, 12);
  // 16 is the first value that four bits cannot hold; in the last cell it also catches a range
  // check that stops early.
  one.placestyle[15][15] = 16;
  Pattern colour16 = randomPattern(10, 16, 12);
  colour16.place[15][15] = 16;
  Pattern negative = randomPattern(9, 16, 12);
  // The low four bits of -1 are 15, so a check on those bits alone would take it for an ordinary
  // colour.
  negative.place[0][0] = -1;
  for (const Pattern& p : {wide, one, colour16, negative}) {
    const std::string link = patternLink(p);
    EXPECT_EQ(link.substr(0, 2), "p2");
    EXPECT_EQ(roundTrip(p), p);
  }
  // 15 is the largest value that still gets the short form, for styles as well as colours.
  Pattern edge;
  edge.place[3][4] = 15;
  edge.placestyle[3][4] = 15;
  EXPECT_EQ(patternLink(edge).substr(0, 2), "p1");
  EXPECT_EQ(roundTrip(edge), edge);
}

TEST(PatternLink, DamagedLinksAreRefusedAndChangeNothing) {
  const std::string good = patternLink(randomPattern(3, 16, 13));
  const std::string full = patternLink(randomPattern(4, 300, 300));
  std::string flipped = good;
  // The replacement always differs from the old character and stays in the alphabet, so neither
  // length nor spelling gives the damage away.
  flipped[100] = flipped[100] == 'A' ? 'B' : 'A';
  std::string swapped = full;
  std::swap(swapped[10], swapped[11]);
  // Swapping two equal characters changes nothing, so another character is then put in to make the
  // link differ.
  if (swapped == full) swapped[10] = swapped[10] == 'x' ? 'y' : 'x';
  struct Case {
    std::string fragment;
    const char* reason;
  };
  const Case cases[] = {
      {"", "holds no pattern"},
      {"x1" + good.substr(2), "holds no pattern"},
      {good.substr(0, good.size() - 1), "cut short (343 characters of code, not 344)"},
      {good.substr(0, 200), "cut short"},
      {good + "A", "too long"},
      {full.substr(0, full.size() - 5), "cut short"},
      {good.substr(0, 50) + "+" + good.substr(51), "a character"},
      {good.substr(0, 50) + "=" + good.substr(51), "a character"},
      {flipped, "damaged"},
      {swapped, "damaged"},
  };
  for (const Case& c : cases) {
    // The target starts out filled, so that a refusal which had already cleared or partly written
    // it would show.
    Pattern p = randomPattern(5, 16, 13);
    const Pattern before = p;
    std::string error;
    EXPECT_FALSE(readPatternLink(c.fragment, p, error)) << c.fragment;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(p, before);
  }
}

}  // namespace
}  // namespace patedit
