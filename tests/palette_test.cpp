// The palette, its two file forms, and the one PNG encoder read back by the PNG reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "palette.h"
#include "png_decode.h"
#include "png_encode.h"
#include "test_files.h"

namespace patedit {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

// 16 colour lines "r g b" from a formula, each channel below `most`.
std::string colourLines(int count, int most, const char* end = "\n") {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += std::to_string(i % (most + 1)) + " " + std::to_string((i * 7) % (most + 1)) + " " +
         std::to_string(most - i % (most + 1)) + end;
  }
  return s;
}

TEST(Palette, DefaultIsTheBgiColours) {
  const Palette p = defaultPalette();
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(p[i].packed(), kPalette[i]) << i;
  // Three different values pin the channel order: with red and blue swapped this would be 0, 85,
  // 170, which a grey or white entry could never show.
  EXPECT_EQ(p[6], (Rgb{170, 85, 0}));  // brown, the one colour with three distinct channels
  EXPECT_EQ(p[15], (Rgb{255, 255, 255}));
}

TEST(Palette, ReadsGimpPalettesWithEverythingGimpWrites) {
  // Puts a byte-order mark, CRLF line ends, header fields, comments, an empty line and names after
  // tabs into one text. None of them may shift or lose a colour.
  const std::string text =
      "\xEF\xBB\xBFGIMP Palette\r\nName: mine\r\nColumns: 4\r\n#\r\n# a comment\r\n\r\n" +
      colourLines(16, 255, "\tname of it\r\n");
  Palette p = defaultPalette();
  std::string error;
  std::string note;
  ASSERT_TRUE(parsePalette(text, p, error, note)) << error;
  for (int i = 0; i < 16; ++i) {
    // No value wraps in the casts here: the largest green is 15 * 7 = 105.
    EXPECT_EQ(p[static_cast<size_t>(i)], (Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7),
                                              static_cast<uint8_t>(255 - i)})) << i;
  }
}

TEST(Palette, ReadsThePc98FormAsSeventeenTimesEachChannel) {
  std::string text = "PC-98 Palette\n# red green blue, 0-15\n";
  for (int i = 0; i < 16; ++i) text += std::to_string(i) + " " + std::to_string(15 - i) + " 10 c" + std::to_string(i) + "\n";
  Palette p;
  std::string error;
  std::string note;
  ASSERT_TRUE(parsePalette(text, p, error, note)) << error;
  EXPECT_EQ(p[0], (Rgb{0, 255, 170}));
  EXPECT_EQ(p[5], (Rgb{85, 170, 170}));
  EXPECT_EQ(p[15], (Rgb{255, 0, 170}));
}

// GIMP's own palettes have more than 16 colours, and GIMP 2.10 writes an alpha column
// after "Channels: RGBA": the first 16 colours are taken, the note says how many more
// were left out, and alpha is read but plays no part.
TEST(Palette, TakesTheFirstSixteenOfMoreAndIgnoresAlpha) {
  const struct {
    const char* name;
    std::string text;
    std::string note;
  } cases[] = {
      {"Sixteen", "GIMP Palette\n" + colourLines(16, 255), ""},
      {"Seventeen", "GIMP Palette\n" + colourLines(17, 255), "the first 16 colours taken, 1 colour after them left out"},
      {"GimpsOwn", "GIMP Palette\nName: Default\nColumns: 16\n#\n" + colourLines(256, 255, " Untitled\n"),
       "the first 16 colours taken, 240 colours after them left out"},
      {"Rgba", "GIMP Palette\nChannels: RGBA\n" + colourLines(16, 255, " 128 half\n"), ""},
      {"RgbaClear", "GIMP Palette\nName: x\nChannels: RGBA\n" + colourLines(16, 255, "\t0\tclear\n"), ""},
      {"Pc98Rgba", "PC-98 Palette\nChannels: RGBA\n" + colourLines(18, 15, " 15\n"), "the first 16 colours taken, 2 colours after them left out"},
  };
  for (const auto& k : cases) {
    Palette p = defaultPalette();
    std::string error;
    // Starts with old text to prove that a successful read replaces the note, also where nothing
    // was left out and it must end up empty.
    std::string note = "stale";
    ASSERT_TRUE(parsePalette(k.text, p, error, note)) << k.name << ": " << error;
    EXPECT_EQ(note, k.note) << k.name;
    // The one PC-98 case has channels up to 15 and is scaled by 17. Its colour 3 is "3 5 12" in
    // the file and 51, 85, 204 in the palette. A new PC-98 row has to be added to this condition.
    const int most = std::string(k.name) == "Pc98Rgba" ? 15 : 255;
    const int scale = most == 15 ? 17 : 1;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(p[static_cast<size_t>(i)],
                (Rgb{static_cast<uint8_t>(i % (most + 1) * scale), static_cast<uint8_t>((i * 7) % (most + 1) * scale),
                     static_cast<uint8_t>((most - i % (most + 1)) * scale)}))
          << k.name << ", colour " << i;
    }
  }
}

TEST(Palette, RefusesWhatIsNoPaletteOfTwoOrMoreColoursNamingTheLine) {
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"NoHeader", colourLines(16, 255), "line 1: not a palette file"},
      {"Empty", "", "line 1: not a palette file"},
      {"One", "GIMP Palette\n" + colourLines(1, 255), "line 2: the palette ends after 1 colour: it must have at least 2"},
      {"None", "GIMP Palette\nName: empty\n", "line 2: the palette ends after 0 colours: it must have at least 2"},
      {"ChannelTooLarge", "GIMP Palette\n0 0 0\n0 256 0\n" + colourLines(14, 255), "line 3: 256 is not a channel value from 0 to 255"},
      {"Negative", "GIMP Palette\n-1 0 0\n" + colourLines(15, 255), "line 2: -1 is not a channel value"},
      {"Pc98Above15", "PC-98 Palette\n" + colourLines(3, 15) + "0 16 0\n", "line 5: 16 is not a channel value from 0 to 15"},
      {"TwoNumbers", "GIMP Palette\n1 2\n", "line 2: expected red, green and blue from 0 to 255, found '1 2'"},
      {"Text", "GIMP Palette\n" + colourLines(4, 255) + "red\n", "line 6: expected red, green and blue"},
      {"NumberAndText", "GIMP Palette\n1 2x 3\n", "line 2: expected"},
      // A NUL and other control bytes would cut the message or the line it is on.
      {"NulByte", std::string("GIMP Palette\n1 2\0 3\x1b\n", 21), "line 2: expected red, green and blue from 0 to 255, found '1 2\\x00 3\\x1b'"},
      {"RgbaWithoutAlpha", "GIMP Palette\nChannels: RGBA\n1 2 3 red\n", "line 3: expected red, green, blue and alpha from 0 to 255, found '1 2 3 red'"},
      {"AlphaTooLarge", "GIMP Palette\nChannels: RGBA\n1 2 3 256\n", "line 3: 256 is not a channel value"},
      {"OtherChannels", "GIMP Palette\nChannels: CMYK\n" + colourLines(16, 255), "line 2: Channels must be RGB or RGBA, found 'Channels: CMYK'"},
      {"OneOfRgba", "GIMP Palette\nChannels: RGBA\n" + colourLines(1, 255, " 255\n"), "line 3: the palette ends after 1 colour: it must have at least 2"},
  };
  for (const auto& k : cases) {
    Palette p = defaultPalette();
    std::string error;
    std::string note;
    EXPECT_FALSE(parsePalette(k.text, p, error, note)) << k.name;
    // Looks for the expected text anywhere in the message, so a row may give only its beginning.
    EXPECT_NE(error.find(k.error), std::string::npos) << k.name << ": " << error;
    // The caller's palette must survive a failure even when valid colours came before the bad
    // line, so the parser may not fill it in as it reads.
    EXPECT_EQ(p, defaultPalette()) << k.name << ": a refused file changes nothing";
  }
}

// A file copied into the page is a palette by its first bytes alone.
TEST(Palette, IsToldByItsHeaderWithinTheBytesLookedAt) {
  const struct {
    std::string head;
    bool palette;
  } cases[] = {
      {"GIMP Palette\nName: x\n", true},
      {"PC-98 Palette\r\n", true},
      {"\xEF\xBB\xBFPC-98 Palette", true},  // the longest header after a byte-order mark
      {"\xEF\xBB\xBFGIMP Palette", true},
      {"PC-98 Palett", false},               // cut short
      {"gimp palette\n", false},
      {" GIMP Palette\n", false},
      {"\xEF\xBB\xBF", false},
      {"", false},
      {"\x89PNG\r\n\x1a\n", false},
  };
  for (const auto& k : cases) {
    // Only the first kPaletteHeadBytes bytes are passed on. That constant must be at least 16, the
    // 3 bytes of the mark and the 13 of "PC-98 Palette", or the longest accepted header would be
    // cut and refused.
    EXPECT_EQ(startsAsPalette(k.head.substr(0, kPaletteHeadBytes)), k.palette) << testing::PrintToString(k.head);
  }
}

// Many GIMP palettes have 4 or 8 colours: they give the first colour numbers, and the
// rest keep the editor's own colours, which the note names.
TEST(Palette, ShortPaletteColoursTheFirstNumbersAndKeepsTheRest) {
  const struct {
    const char* name;
    std::string text;
    size_t colours;
    int scale;
    std::string note;
  } cases[] = {
      {"Two", "GIMP Palette\n" + colourLines(2, 255), 2, 1,
       "the palette has 2 colours: colour numbers 2-15 keep the editor's own colours"},
      {"Four", "GIMP Palette\nName: Game Boy\nColumns: 4\n#\n" + colourLines(4, 255, " shade\n"), 4, 1,
       "the palette has 4 colours: colour numbers 4-15 keep the editor's own colours"},
      {"EightOfRgba", "GIMP Palette\nChannels: RGBA\n" + colourLines(8, 255, " 255\n"), 8, 1,
       "the palette has 8 colours: colour numbers 8-15 keep the editor's own colours"},
      {"FifteenPc98", "PC-98 Palette\n" + colourLines(15, 15), 15, 17,
       "the palette has 15 colours: colour number 15 keeps the editor's own colour"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Palette p;
    p.fill(Rgb{1, 2, 3});  // what the palette held before plays no part
    std::string error;
    std::string note;
    ASSERT_TRUE(parsePalette(k.text, p, error, note)) << error;
    EXPECT_EQ(note, k.note);
    // The scale doubles as the mark of the file's form: 17 means PC-98 channels up to 15.
    const int most = k.scale == 17 ? 15 : 255;
    for (size_t i = 0; i < 16; ++i) {
      const int n = static_cast<int>(i);
      // What the file says for colour i. In the 15-colour PC-98 case, colour 14 is "14 2 1", which
      // becomes 238, 34, 17.
      const Rgb read{static_cast<uint8_t>(n % (most + 1) * k.scale), static_cast<uint8_t>((n * 7) % (most + 1) * k.scale),
                     static_cast<uint8_t>((most - n % (most + 1)) * k.scale)};
      // From the first number the file doesn't give, the expected colour comes from kPalette and
      // not from the fill above.
      EXPECT_EQ(p[i], i < k.colours ? read : rgbOf(kPalette[i])) << "colour " << i;
    }
  }
}

TEST(Palette, GimpFileOfAPaletteReadsBackToIt) {
  // A fixed seed gives the same palettes on every run, so a failure can be repeated.
  std::mt19937 random(12);
  for (int round = 0; round < 20; ++round) {
    Palette p;
    for (Rgb& c : p) c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    const std::string text = gimpPalette(p, "patedit");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("GIMP Palette\nName: patedit\n", 0), 0U);
    Palette q;
    std::string error;
    std::string note;
    ASSERT_TRUE(parsePalette(text, q, error, note)) << error;
    EXPECT_EQ(q, p);
  }
}

// Gives each test a fresh directory of its own, so tests running side by side can't meet in the
// same files.
class PaletteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen letters over the X's in place, so the name has to be a writable
    // string and is read only after the call.
    std::string name = (fs::temp_directory_path() / "patedit-palette-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    // Set only once the directory exists. If the assertion above fails, the test body is skipped
    // but TearDown still runs, and it then finds an empty path and has nothing to remove.
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PaletteFile, LoadsAFileAndNamesItInEveryError) {
  const fs::path good = dir / "good.gpl";
  writeFile(good, gimpPalette(defaultPalette(), "x"));
  const fs::path bad = dir / "bad.gpl";
  writeFile(bad, "GIMP Palette\nName: x\n1 2 3 4\n0 0 300\n");
  Palette p;
  std::string error;
  std::string note;
  EXPECT_TRUE(loadPalette(good.string(), p, error, note)) << error;
  EXPECT_EQ(p, defaultPalette());
  // The last two texts are the system's own messages for a missing file and for a directory.
  // Unlike the parser's cases, the whole message is compared here, path included.
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {bad, bad.string() + ": line 4: 300 is not a channel value from 0 to 255"},
      {dir / "none.gpl", (dir / "none.gpl").string() + ": No such file or directory"},
      {dir, dir.string() + ": Is a directory"},
  };
  for (const auto& k : cases) {
    EXPECT_FALSE(loadPalette(k.path.string(), p, error, note));
    EXPECT_EQ(error, k.error);
  }
}

TEST_F(PaletteFile, ReadsNoFileLargerThanAPaletteCanBe) {
  const fs::path big = dir / "big.gpl";
  // The filler alone is as long as the limit, so the header line puts the file 13 bytes over it.
  writeFile(big, "GIMP Palette\n" + std::string(kMaxPaletteFile, '#'));
  Palette p;
  std::string error;
  std::string note;
  EXPECT_FALSE(loadPalette(big.string(), p, error, note));
  // The text matters here: a file of comments without colours would be refused in any case, so the
  // failure alone wouldn't prove that the size was checked.
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

// The encoder's file, read back by the reader: the palette in order, every pixel's low
// 4 bits, copies side by side and below, odd widths packed into half bytes.
TEST(PngEncoder, KeepsPixelsAndPaletteThroughTheReader) {
  Palette palette;
  // Every entry differs from the others in red and green, so a reordered palette can't compare
  // equal.
  for (size_t i = 0; i < 16; ++i) palette[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7};
  // 17 doesn't fit in 4 bits and must come back as 1. With a width of 3, the second copy of each
  // row starts in the middle of a byte, which a packer working copy by copy would get wrong.
  const IndexedImage image{3, 2, {1, 2, 3, 15, 17, 0}};
  const std::string png = encodeIndexedPng(image, palette, 2);
  DecodedPng d;
  std::string error;
  ASSERT_TRUE(decodePng(png, 100, d, error)) << error;
  EXPECT_TRUE(d.indexed);
  ASSERT_EQ(d.width, 6);
  ASSERT_EQ(d.height, 4);
  EXPECT_EQ(std::vector<Rgb>(palette.begin(), palette.end()), d.palette);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The modulo folds the 6 x 4 result back onto the 3 x 2 image, so all four copies are
      // compared with the same source pixels.
      EXPECT_EQ(d.indices[static_cast<size_t>(y * 6 + x)], image.at(x % 3, y % 2) & 15) << x << "," << y;
    }
  }
}

TEST(PngEncoder, GivesNothingForAnImpossibleImage) {
  const Palette p = defaultPalette();
  EXPECT_EQ(encodeIndexedPng({0, 0, {}}, p), "");
  EXPECT_EQ(encodeIndexedPng({2, 2, {1, 2, 3}}, p), "") << "pixels short of width x height";
  EXPECT_EQ(encodeIndexedPng({1, 1, {1}}, p, 0), "");
  // The image itself is valid; only its width of 2 times the number of copies goes past
  // kMaxPngSide.
  EXPECT_EQ(encodeIndexedPng({2, 1, {1, 1}}, p, kMaxPngSide / 2 + 1), "") << "too wide tiled";
  // The smallest valid image must still give a file, or an encoder that refused everything would
  // pass this test.
  EXPECT_NE(encodeIndexedPng({1, 1, {1}}, p, 1), "");
}

TEST(PngReader, RefusesWhatIsNotAWholePng) {
  // A real file is the base for two cases. Half of it still has the PNG signature, so it must fail
  // with a different error than plain text does, and its side of 16 is one more than the limit of
  // 15.
  const std::string png = encodeIndexedPng({16, 16, std::vector<uint8_t>(256, 3)}, defaultPalette());
  const struct {
    const char* name;
    std::string bytes;
    int maxSide;
    std::string error;
  } cases[] = {
      {"Text", "16 0 0 0 0 ", 100, "not a PNG file"},
      {"Empty", "", 100, "not a PNG file"},
      {"Truncated", png.substr(0, png.size() / 2), 100, "not a readable PNG file"},
      {"TooLarge", png, 15, "the image is 16 x 16 pixels; no side may exceed 15"},
  };
  for (const auto& k : cases) {
    DecodedPng d;
    std::string error;
    EXPECT_FALSE(decodePng(k.bytes, k.maxSide, d, error)) << k.name;
    EXPECT_NE(error.find(k.error), std::string::npos) << k.name << ": " << error;
  }
}

}  // namespace
}  // namespace patedit
