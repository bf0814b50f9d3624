// patedit-png's way back and its other forms, run in-process: --import, --palette,
// --write-palette, --format c, and no output written over an input.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "c_source.h"
#include "palette.h"
#include "pattern_file.h"
#include "png_command.h"
#include "png_command_fixture.h"
#include "png_decode.h"
#include "png_encode.h"
#include "png_export.h"

namespace patedit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// A PNG of any colour type and depth from its raw rows (samples big-endian), with an
// optional palette and transparency chunk: pictures the export never makes.
struct RawPng {
  int width;
  int height;
  int colourType;
  int depth;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<Rgb> palette;
  std::vector<uint8_t> trans;
  bool interlaced = false;
};

std::string encodeRaw(const RawPng& raw) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, nullptr);
  png_set_check_for_invalid_index(png, 0);  // indices past the palette are written as given
  png_set_IHDR(png, info, static_cast<png_uint_32>(raw.width), static_cast<png_uint_32>(raw.height), raw.depth,
               raw.colourType, raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> entries;
  for (const Rgb& c : raw.palette) entries.push_back({c.r, c.g, c.b});
  if (!entries.empty()) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  if (!raw.trans.empty()) png_set_tRNS(png, info, raw.trans.data(), static_cast<int>(raw.trans.size()), nullptr);
  png_write_info(png, info);
  const int passes = raw.interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (const auto& row : raw.rows) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// An 8-bit RGBA picture, every pixel `fill` but those `paint` gives.
template <typename Paint>
RawPng rgbaPicture(int side, Paint paint) {
  RawPng raw{side, side, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, false};
  for (int y = 0; y < side; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < side; ++x) {
      const std::array<uint8_t, 4> px = paint(x, y);
      row.insert(row.end(), px.begin(), px.end());
    }
    raw.rows.push_back(row);
  }
  return raw;
}

// A random pattern whose cells are empty or colour 1-15 in style 1-11: what a picture
// at 8 x 8 pixels a cell, or a multiple, keeps whole.
Pattern keptPattern(std::mt19937& random, bool solidOnly = false) {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      if (random() % 5 == 0) continue;  // empty
      p.place[c][cc] = static_cast<int16_t>(1 + random() % 15);
      p.placestyle[c][cc] = static_cast<int16_t>(solidOnly ? 1 : 1 + random() % 11);
    }
  }
  return p;
}

// What the export draws for each cell, as the pattern an import must give back: the
// look's colour and style, and the empty cell for every look of background.
Pattern shownPattern(const Pattern& p) {
  CellLook looks[16][16];
  cellLooks(p, looks);
  Pattern shown;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      if (looks[c][cc].style == 0 || looks[c][cc].colour == 0) continue;
      shown.place[c][cc] = looks[c][cc].colour;
      shown.placestyle[c][cc] = static_cast<int16_t>(looks[c][cc].style);
    }
  }
  return shown;
}

class ToolTest : public test::PngCommandTest {
 protected:
  // Imports the picture's bytes through standard input; the pattern file's bytes.
  std::string import(const std::string& png, std::vector<std::string> options = {}) {
    feed(png);
    options.insert(options.begin(), "--import");
    options.emplace_back("-");
    EXPECT_EQ(run(options), kExitOk) << stderrText;
    return stdoutText;
  }
};

// The round trip the import exists for: any such pattern exported at any multiple of
// 8 pixels a cell comes back byte for byte, silently.
TEST_F(ToolTest, ExportAtMultiplesOfEightImportsBackByteForByte) {
  std::mt19937 random(2024);
  for (int round = 0; round < 12; ++round) {
    const Pattern p = keptPattern(random);
    const std::string file = writePattern(p);
    writeFile(path("p.pat"), file);
    for (const char* cell : {"8", "16", "24"}) {
      ASSERT_EQ(run({"--cell", cell, path("p.pat"), path("p.png")}), kExitOk) << stderrText;
      ASSERT_EQ(run({"--import", path("p.png"), path("back.pat")}), kExitOk) << stderrText;
      EXPECT_EQ(readFile(path("back.pat")), file) << "round " << round << ", cell " << cell;
      EXPECT_EQ(stderrText, "") << "nothing was approximated";
    }
  }
}

TEST_F(ToolTest, OnePixelACellGivesColoursInSolidFill) {
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    const Pattern p = keptPattern(random, true);
    writeFile(path("p.pat"), writePattern(p));
    ASSERT_EQ(run({"--cell", "1", path("p.pat"), path("p.png")}), kExitOk);
    EXPECT_EQ(import(readFile(path("p.png"))), writePattern(p)) << round;
  }
  // A cell in another style shows its colour alone, and comes back solid.
  Pattern hatched;
  hatched.place[3][4] = 9;
  hatched.placestyle[3][4] = 7;
  writeFile(path("h.pat"), writePattern(hatched));
  ASSERT_EQ(run({"--cell", "1", path("h.pat"), path("h.png")}), kExitOk);
  Pattern solid;
  solid.place[3][4] = 9;
  solid.placestyle[3][4] = 1;
  EXPECT_EQ(import(readFile(path("h.png"))), writePattern(solid));
}

// Any cell at all, refused styles and odd colours included, comes back as the picture
// shows it; the picture of that is the same picture.
TEST_F(ToolTest, AnyPatternImportsToTheCellsThePictureShows) {
  std::mt19937 random(99);
  const int16_t odd[] = {-1, 0, 12, 13, 16, 99, -32768, 32767};
  for (int round = 0; round < 10; ++round) {
    Pattern p;
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        p.place[c][cc] = random() % 3 ? static_cast<int16_t>(random() % 16) : odd[random() % 8];
        p.placestyle[c][cc] = random() % 3 ? static_cast<int16_t>(random() % 12) : odd[random() % 8];
      }
    }
    const std::string png = encodeIndexedPng(renderCells(p, 8), defaultPalette());
    const std::string back = import(png);
    EXPECT_EQ(back, writePattern(shownPattern(p))) << round;
    Pattern q;
    PatternReader reader(fromBytes(back));
    ASSERT_EQ(readPattern(reader, q), ReadResult::kRead);
    EXPECT_EQ(renderCells(q, 8).pixels, renderCells(p, 8).pixels) << round;
  }
}

// Cells smaller than a style's period may show several styles alike: whichever comes
// back draws the same picture again.
TEST_F(ToolTest, SmallCellsImportToCellsThatDrawTheSamePicture) {
  std::mt19937 random(31);
  for (const int cell : {2, 3, 4, 12}) {
    const Pattern p = keptPattern(random);
    const IndexedImage picture = renderCells(p, cell);
    const std::string back = import(encodeIndexedPng(picture, defaultPalette()));
    EXPECT_EQ(stderrText, "") << cell;
    Pattern q;
    PatternReader reader(fromBytes(back));
    ASSERT_EQ(readPattern(reader, q), ReadResult::kRead);
    EXPECT_EQ(renderCells(q, cell).pixels, picture.pixels) << cell;
  }
}

TEST_F(ToolTest, ColoursOutsideThePaletteTakeTheNearestAndAreCounted) {
  // 16 x 16 RGBA: cell (0, 0) exactly red, (1, 0) nearly red, (2, 0) nearly yellow,
  // (3, 0) white but transparent, (4, 0) half transparent blue, the rest black.
  const std::string png = encodeRaw(rgbaPicture(16, [](int x, int y) -> std::array<uint8_t, 4> {
    if (y != 0) return {0, 0, 0, 255};
    switch (x) {
      case 0: return {170, 0, 0, 255};
      case 1: return {160, 10, 5, 255};
      case 2: return {250, 250, 90, 255};
      case 3: return {255, 255, 255, 0};
      case 4: return {0, 0, 170, 128};
      default: return {0, 0, 0, 255};
    }
  }));
  Pattern want;
  want.place[0][0] = 4;
  want.place[1][0] = 4;
  want.place[2][0] = 14;
  want.place[4][0] = 1;
  for (int c : {0, 1, 2, 4}) want.placestyle[c][0] = 1;
  EXPECT_EQ(import(png), writePattern(want));
  EXPECT_NE(stderrText.find("standard input: 2 of 256 cells approximated"), std::string::npos) << stderrText;
  // The half transparent pixel keeps its colour; only the clear one is colour 0.
  EXPECT_NE(stderrText.find("\npatedit-png: standard input: 1 transparent pixel taken as colour 0\n"),
            std::string::npos)
      << stderrText;
}

// A colour not in the palette takes the one that looks nearest (OKLab), not the one
// nearest in plain RGB: forest green #3a7d2c is a green, not dark grey.
TEST_F(ToolTest, ColourNotInThePaletteTakesTheOneThatLooksNearest) {
  const struct {
    Rgb colour;
    int16_t number;
    const char* rgbWouldGive;
  } cases[] = {
      {{0x3a, 0x7d, 0x2c}, 2, "8, dark grey"},
      {{0xc0, 0x80, 0x40}, 6, "12, light red"},
      {{0x90, 0x30, 0x60}, 4, "8, dark grey"},
      {{0x00, 0x00, 0x55}, 1, "0, black, as near as blue"},
      {{0x55, 0x55, 0xAA}, 9, "8, dark grey, as near as light blue"},
  };
  const std::string png = encodeRaw(rgbaPicture(16, [&](int x, int y) -> std::array<uint8_t, 4> {
    if (y == 0 && x < static_cast<int>(std::size(cases))) {
      const Rgb c = cases[x].colour;
      return {c.r, c.g, c.b, 255};
    }
    return {0, 0, 0, 255};
  }));
  Pattern got;
  const std::string file = import(png);
  PatternReader reader(fromBytes(file));
  ASSERT_NE(readPattern(reader, got), ReadResult::kRefused);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("colour " + std::to_string(cases[i].colour.packed()) + ", RGB distance gives " +
                 cases[i].rgbWouldGive);
    EXPECT_EQ(got.place[i][0], cases[i].number);
    EXPECT_EQ(got.placestyle[i][0], 1);
  }
  EXPECT_NE(stderrText.find("standard input: 5 of 256 cells approximated"), std::string::npos) << stderrText;
}

// A palette that has a colour twice: that colour, and one near it, take the lower number;
// only the near one is approximated.
TEST_F(ToolTest, ColourAsNearTwoAsEachOtherTakesTheLowerNumber) {
  Palette twice = defaultPalette();
  twice[3] = twice[9] = {10, 200, 10};
  writeFile(path("twice.gpl"), gimpPalette(twice, "twice"));
  const std::string png = encodeRaw(rgbaPicture(16, [](int x, int y) -> std::array<uint8_t, 4> {
    if (y == 0 && x == 0) return {10, 200, 10, 255};
    if (y == 0 && x == 1) return {14, 196, 12, 255};
    return {0, 0, 0, 255};
  }));
  Pattern want;
  want.place[0][0] = want.place[1][0] = 3;
  want.placestyle[0][0] = want.placestyle[1][0] = 1;
  EXPECT_EQ(import(png, {"--palette", path("twice.gpl")}), writePattern(want));
  EXPECT_NE(stderrText.find("standard input: 1 of 256 cells approximated"), std::string::npos) << stderrText;
}

// Cells smaller than a style's period: where several styles draw a cell's block alike,
// the lowest of them comes back, whichever the picture was drawn in.
TEST_F(ToolTest, StylesThatDrawABlockAlikeGiveTheLowest) {
  const struct {
    int cell;
    int c;
    int cc;
    int16_t drawn;
    int16_t lowest;
  } cases[] = {{2, 0, 0, 4, 1}, {2, 0, 0, 11, 10}, {2, 1, 2, 8, 3}, {2, 3, 0, 6, 3},
               {3, 3, 2, 7, 2}, {3, 2, 2, 10, 4}, {4, 0, 1, 8, 3}};
  for (const auto& k : cases) {
    Pattern p;
    p.place[k.c][k.cc] = 5;
    p.placestyle[k.c][k.cc] = k.drawn;
    Pattern want = p;
    want.placestyle[k.c][k.cc] = k.lowest;
    EXPECT_EQ(import(encodeIndexedPng(renderCells(p, k.cell), defaultPalette())), writePattern(want))
        << "style " << k.drawn << " at " << k.cell << " pixels a cell";
    EXPECT_EQ(stderrText, "") << k.drawn;
  }
}

// Where several drawings come equally close to a block, the lowest colour number and
// then the lowest style wins. Cell (0, 0) at 2 pixels a cell: colour 2 and colour 4 in
// its top row; style 9 (and 10) in colour 2 draw that row in 2, one pixel off.
TEST_F(ToolTest, DrawingsEquallyCloseGiveTheLowestColourThenStyle) {
  IndexedImage image = renderCells(Pattern{}, 2);
  image.pixels[0] = 2;
  image.pixels[1] = 4;
  Pattern want;
  want.place[0][0] = 2;
  want.placestyle[0][0] = 9;
  EXPECT_EQ(import(encodeIndexedPng(image, defaultPalette())), writePattern(want));
  EXPECT_NE(stderrText.find("1 of 256 cells approximated"), std::string::npos) << stderrText;
}

TEST_F(ToolTest, BlockNoDrawingMatchesTakesTheClosestAndIsCounted) {
  // Cell (5, 5) at 8 pixels a cell: solid green but for one red pixel.
  Pattern p;
  p.place[5][5] = 2;
  p.placestyle[5][5] = 1;
  IndexedImage image = renderCells(p, 8);
  image.pixels[static_cast<size_t>(43 * 128 + 44)] = 4;
  EXPECT_EQ(import(encodeIndexedPng(image, defaultPalette())), writePattern(p));
  EXPECT_NE(stderrText.find("1 of 256 cells approximated"), std::string::npos) << stderrText;
}

// One picture in every colour type: column 0 white, 1 the editor's dark grey, 2 its
// light grey, 3 white but transparent where the type has alpha, the rest black.
RawPng greysIn(int colourType, int depth, bool interlaced) {
  RawPng raw{16, 16, colourType, depth, {}, {}, {}, interlaced};
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const int samples = colourType == PNG_COLOR_TYPE_GRAY ? 1 : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                      : colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  for (int y = 0; y < 16; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = x == 0 || (x == 3 && alpha) ? 255 : x == 1 ? 85 : x == 2 ? 170 : 0;
      for (int i = 0; i < samples; ++i) {
        const bool isAlpha = alpha && i == samples - 1;
        const uint8_t sample = isAlpha ? (x == 3 ? 0 : 255) : v;
        row.push_back(sample);
        if (depth == 16) row.push_back(sample);  // 0xVVVV: the same colour at 16 bits
      }
    }
    raw.rows.push_back(row);
  }
  return raw;
}

TEST_F(ToolTest, EveryColourTypeAndDepthReadsExactly) {
  Pattern greys;
  for (int cc = 0; cc < 16; ++cc) {
    greys.place[0][cc] = 15;
    greys.place[1][cc] = 8;
    greys.place[2][cc] = 7;
    greys.placestyle[0][cc] = greys.placestyle[1][cc] = greys.placestyle[2][cc] = 1;
  }
  // Indexed in another order, 4 bits, with a transparent entry: matched by colour.
  RawPng indexed{16, 16, PNG_COLOR_TYPE_PALETTE, 4, {},
                 {{0, 0, 0}, {170, 170, 170}, {255, 255, 255}, {85, 85, 85}, {255, 255, 255}},
                 {255, 255, 255, 255, 0}, false};
  for (int y = 0; y < 16; ++y) {
    std::vector<uint8_t> row(8, 0);
    row[0] = 0x23;  // white, dark grey
    row[1] = 0x14;  // light grey, transparent white
    indexed.rows.push_back(row);
  }
  const struct {
    const char* name;
    RawPng raw;
    bool alpha;  // column 3 transparent, and so counted
  } cases[] = {
      {"Grey8", greysIn(PNG_COLOR_TYPE_GRAY, 8, false), false},
      {"Grey16", greysIn(PNG_COLOR_TYPE_GRAY, 16, false), false},
      {"GreyAlpha8", greysIn(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false), true},
      {"Rgb8", greysIn(PNG_COLOR_TYPE_RGB, 8, false), false},
      {"Rgb16Interlaced", greysIn(PNG_COLOR_TYPE_RGB, 16, true), false},
      {"Rgba8Interlaced", greysIn(PNG_COLOR_TYPE_RGB_ALPHA, 8, true), true},
      {"Rgba16", greysIn(PNG_COLOR_TYPE_RGB_ALPHA, 16, false), true},
      {"IndexedOtherOrder", indexed, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(import(encodeRaw(k.raw)), writePattern(greys)) << k.name;
    EXPECT_EQ(stderrText, k.alpha ? "patedit-png: standard input: 16 transparent pixels taken as colour 0\n" : "")
        << k.name;
  }
}

TEST_F(ToolTest, IndexedPictureInTheChosenPaletteMapsByIndex) {
  // A palette with two equal colours: an index names its colour where RGB cannot.
  Palette twins = defaultPalette();
  twins[9] = twins[1];
  writeFile(path("twins.gpl"), gimpPalette(twins, "twins"));
  Pattern p;
  p.place[0][0] = 9;
  p.placestyle[0][0] = 1;
  p.place[1][0] = 1;
  p.placestyle[1][0] = 1;
  writeFile(path("p.pat"), writePattern(p));
  ASSERT_EQ(run({"--palette", path("twins.gpl"), path("p.pat"), path("p.png")}), kExitOk) << stderrText;
  EXPECT_EQ(import(readFile(path("p.png")), {"--palette", path("twins.gpl")}), writePattern(p));
}

// An indexed picture may use indices its own palette lacks (decoders differ on what
// they show): those pixels are colour 0, their cells approximated, and a note counts them.
TEST_F(ToolTest, IndicesPastThePicturesPaletteAreColourZeroAndCounted) {
  const struct {
    const char* what;
    size_t entries;
    std::vector<uint8_t> past;  // the indices past the palette, one pixel each in row 0
    std::string note;
  } cases[] = {
      {"a palette of 4 entries", 4, {4, 5, 9, 15, 255}, "5 pixels have an index past the picture's palette of 4 entries, taken as colour 0"},
      {"a palette of 1 entry", 1, {200}, "1 pixel has an index past the picture's palette of 1 entry, taken as colour 0"},
      {"a whole palette", 16, {}, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RawPng raw{16, 16, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}, false};
    for (size_t i = 0; i < k.entries; ++i) raw.palette.push_back(rgbOf(kPalette[i]));
    Pattern want;
    for (int y = 0; y < 16; ++y) {
      std::vector<uint8_t> row(16, 0);
      if (y == 0) std::copy(k.past.begin(), k.past.end(), row.begin());
      if (y == 1 && k.entries > 1) {
        row[3] = 1;  // an index the palette has keeps its colour
        want.place[3][1] = 1;
        want.placestyle[3][1] = 1;
      }
      raw.rows.push_back(row);
    }
    EXPECT_EQ(import(encodeRaw(raw)), writePattern(want));
    if (k.note.empty()) {
      EXPECT_EQ(stderrText.find("past the picture's palette"), std::string::npos) << stderrText;
    } else {
      EXPECT_NE(stderrText.find("standard input: " + std::to_string(k.past.size()) + " of 256 cells approximated"),
                std::string::npos) << stderrText;
      EXPECT_NE(stderrText.find("patedit-png: standard input: " + k.note + "\n"), std::string::npos) << stderrText;
    }
  }
}

struct ImportError {
  const char* name;
  std::string bytes;
  std::string message;
};

TEST_F(ToolTest, PictureThatIsNoPatternIsRefusedAndNothingWritten) {
  const Palette palette = defaultPalette();
  const std::string good = encodeIndexedPng({16, 16, std::vector<uint8_t>(256, 1)}, palette);
  const ImportError cases[] = {
      {"NotSquare", encodeIndexedPng({16, 32, std::vector<uint8_t>(512, 1)}, palette), "the image is 16 x 32 pixels; a pattern's picture is square"},
      {"NotSixteenN", encodeIndexedPng({20, 20, std::vector<uint8_t>(400, 1)}, palette), "the image is 20 x 20 pixels"},
      {"Text", "16 0 0 ", "not a PNG file"},
      {"Truncated", good.substr(0, good.size() - 20), "not a readable PNG file"},
      {"TooLarge", encodeRaw({4112, 1, PNG_COLOR_TYPE_GRAY, 1, {std::vector<uint8_t>(514)}, {}, {}, false}), "the image is 4112 x 1 pixels; no side may exceed 4096"},
  };
  for (const auto& k : cases) {
    writeFile(path("in.png"), k.bytes);
    EXPECT_EQ(run({"--import", path("in.png"), path("out.pat")}), kExitFailure) << k.name;
    EXPECT_NE(stderrText.find("patedit-png: " + path("in.png") + ": " + k.message), std::string::npos)
        << k.name << ": " << stderrText;
    EXPECT_FALSE(fs::exists(path("out.pat"))) << k.name;
  }
  EXPECT_EQ(run({"--import", path("missing.png")}), kExitFailure);
  EXPECT_NE(stderrText.find("missing.png: No such file or directory"), std::string::npos) << stderrText;
}

TEST_F(ToolTest, ImportWritesBesideThePictureNeverOverIt) {
  Pattern p;
  p.place[2][2] = 5;
  p.placestyle[2][2] = 3;
  const std::string png = encodeIndexedPng(renderCells(p, 8), defaultPalette());
  writeFile(path("tiles.png"), png);
  ASSERT_EQ(run({"--import", path("tiles.png")}), kExitOk) << stderrText;
  EXPECT_EQ(readFile(path("tiles.pat")), writePattern(p));
  // A picture named like a pattern file gets a second extension.
  writeFile(path("odd.pat"), png);
  ASSERT_EQ(run({"--import", path("odd.pat")}), kExitOk) << stderrText;
  EXPECT_EQ(readFile(path("odd.pat")), png);
  EXPECT_EQ(readFile(path("odd.pat.pat")), writePattern(p));
}

// Every way of naming the input as the output is refused, and the input stays.
TEST_F(ToolTest, NoOutputIsWrittenOverAnInput) {
  Pattern p;
  p.place[0][0] = 3;
  p.placestyle[0][0] = 1;
  const std::string file = writePattern(p);
  writeFile(path("t.pat"), file);
  writeFile(path("t.png"), encodeIndexedPng(renderCells(p, 8), defaultPalette()));
  const std::string png = readFile(path("t.png"));
  const std::string palette = gimpPalette(defaultPalette(), "x");
  writeFile(path("p.gpl"), palette);
  fs::create_symlink("t.pat", dir / "link.pat");
  fs::create_hard_link(dir / "t.pat", dir / "hard.pat");
  const std::vector<std::string> cases[] = {
      {path("t.pat"), path("t.pat")},
      {path("link.pat"), path("t.pat")},
      {path("t.pat"), path("link.pat")},
      {path("hard.pat"), path("t.pat")},
      {"--format", "c", path("t.pat"), path("t.pat")},
      {"--import", path("t.png"), path("t.png")},
      {"--palette", path("p.gpl"), path("t.pat"), path("p.gpl")},
      {"--palette", path("p.gpl"), "--write-palette", path("p.gpl")},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), kExitFailure) << args.back();
    EXPECT_NE(stderrText.find(": is the input file; name another output"), std::string::npos) << stderrText;
  }
  // Standard input that is the output file.
  std::fclose(in);
  in = std::fopen(path("t.pat").c_str(), "rb");
  EXPECT_EQ(run({"-", path("t.pat")}), kExitFailure);
  EXPECT_NE(stderrText.find("is the input file"), std::string::npos) << stderrText;
  EXPECT_EQ(readFile(path("t.pat")), file);
  EXPECT_EQ(readFile(path("t.png")), png);
  EXPECT_EQ(readFile(path("p.gpl")), palette);
  EXPECT_TRUE(fs::is_symlink(dir / "link.pat"));
}

TEST_F(ToolTest, PaletteColoursThePictureButNotItsPixels) {
  Pattern p;
  p.place[1][1] = 6;
  p.placestyle[1][1] = 9;
  writeFile(path("p.pat"), writePattern(p));
  std::string pc98 = "PC-98 Palette\n";
  for (int i = 0; i < 16; ++i) pc98 += std::to_string(15 - i) + " " + std::to_string(i) + " 3\n";
  writeFile(path("mine.p98"), pc98);
  ASSERT_EQ(run({"--palette", path("mine.p98"), path("p.pat"), path("mine.png")}), kExitOk) << stderrText;
  ASSERT_EQ(run({path("p.pat"), path("bgi.png")}), kExitOk) << stderrText;
  DecodedPng mine;
  DecodedPng bgi;
  std::string error;
  ASSERT_TRUE(decodePng(readFile(path("mine.png")), 4096, mine, error)) << error;
  ASSERT_TRUE(decodePng(readFile(path("bgi.png")), 4096, bgi, error)) << error;
  EXPECT_EQ(mine.indices, bgi.indices);
  ASSERT_EQ(mine.palette.size(), 16U);
  EXPECT_EQ(mine.palette[0], (Rgb{255, 0, 51}));
  EXPECT_EQ(mine.palette[6], (Rgb{153, 102, 51}));
  // Written as a GIMP palette, the PC-98 file reads back to the same colours.
  ASSERT_EQ(run({"--palette", path("mine.p98"), "--write-palette", path("mine.gpl")}), kExitOk) << stderrText;
  Palette written;
  std::string note;
  ASSERT_TRUE(loadPalette(path("mine.gpl"), written, error, note)) << error;
  EXPECT_EQ(note, "");
  EXPECT_EQ(std::vector<Rgb>(written.begin(), written.end()), mine.palette);
}

// GIMP's own palettes run to hundreds of colours: the first 16 are taken, and stderr
// says how many were left out. A line with a NUL byte is shown with it escaped, so the
// message ends with its quote and its line break.
TEST_F(ToolTest, PaletteOfMoreThanSixteenColoursGivesTheFirstSixteenWithANote) {
  std::string gimp = "GIMP Palette\nName: Web\nChannels: RGBA\n";
  for (int i = 0; i < 20; ++i) gimp += std::to_string(i) + " 0 0 " + std::to_string(i * 10) + " c\n";
  writeFile(path("many.gpl"), gimp);
  ASSERT_EQ(run({"--palette", path("many.gpl"), "--write-palette", "-"}), kExitOk) << stderrText;
  EXPECT_EQ(stderrText, "patedit-png: " + path("many.gpl") +
                            ": the first 16 colours taken, 4 colours after them left out\n");
  Palette p;
  std::string error;
  std::string note;
  ASSERT_TRUE(parsePalette(stdoutText, p, error, note)) << error;
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(p[i], (Rgb{static_cast<uint8_t>(i), 0, 0})) << i;

  writeFile(path("nul.gpl"), std::string("GIMP Palette\n1 2\0 3\n", 19));
  ASSERT_EQ(run({"--palette", path("nul.gpl"), "--write-palette", "-"}), kExitFailure);
  EXPECT_EQ(stderrText, "patedit-png: " + path("nul.gpl") +
                            ": line 2: expected red, green and blue from 0 to 255, found '1 2\\x00 3'\n");
}

// A GIMP palette of 4 colours (a Game Boy's greens): colours 0-3 of the picture are its
// colours, 4-15 the editor's own, and stderr says so; the pixels stay the colour numbers.
TEST_F(ToolTest, PaletteOfFourColoursGivesTheFirstFourWithANote) {
  writeFile(path("four.gpl"), "GIMP Palette\nName: Greens\nColumns: 4\n#\n"
                              " 15  56  15\tDarkest\n 48  98  48\tDark\n139 172  15\tLight\n155 188  15\tLightest\n");
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    p.place[c][0] = static_cast<int16_t>(c);
    p.placestyle[c][0] = 1;
  }
  writeFile(path("p.pat"), writePattern(p));
  const std::string note = "patedit-png: " + path("four.gpl") +
                           ": the palette has 4 colours: colour numbers 4-15 keep the editor's own colours\n";
  ASSERT_EQ(run({"--palette", path("four.gpl"), path("p.pat"), path("p.png")}), kExitOk) << stderrText;
  EXPECT_EQ(stderrText, note);
  DecodedPng image;
  std::string error;
  ASSERT_TRUE(decodePng(readFile(path("p.png")), kMaxImageSide, image, error)) << error;
  std::vector<Rgb> expected = {{15, 56, 15}, {48, 98, 48}, {139, 172, 15}, {155, 188, 15}};
  for (size_t i = 4; i < 16; ++i) expected.push_back(rgbOf(kPalette[i]));
  EXPECT_EQ(image.palette, expected);
  EXPECT_EQ(image.indices, renderCells(p, 8).pixels);
  // The same palette written back out holds the 16 colours in force.
  ASSERT_EQ(run({"--palette", path("four.gpl"), "--write-palette", "-"}), kExitOk) << stderrText;
  EXPECT_EQ(stderrText, note);
  Palette written;
  std::string again;
  ASSERT_TRUE(parsePalette(stdoutText, written, error, again)) << error;
  EXPECT_EQ(std::vector<Rgb>(written.begin(), written.end()), expected);
}

TEST_F(ToolTest, WritePaletteWritesTheEditorsColours) {
  ASSERT_EQ(run({"--write-palette", "-"}), kExitOk) << stderrText;
  const std::string written = stdoutText;
  Palette p;
  std::string error;
  std::string note;
  ASSERT_TRUE(parsePalette(written, p, error, note)) << error;
  EXPECT_EQ(p, defaultPalette());
  ASSERT_EQ(run({"--write-palette=" + path("bgi.gpl")}), kExitOk) << stderrText;
  EXPECT_EQ(readFile(path("bgi.gpl")), written);
}

TEST_F(ToolTest, BadPaletteIsReportedWithItsLineAndNothingWritten) {
  writeFile(path("p.pat"), writePattern(Pattern{}));
  writeFile(path("short.gpl"), "GIMP Palette\n0 0 0\n");
  EXPECT_EQ(run({"--palette", path("short.gpl"), path("p.pat"), path("p.png")}), kExitFailure);
  EXPECT_EQ(stderrText, "patedit-png: " + path("short.gpl") + ": line 2: the palette ends after 1 colour: it must have at least 2\n");
  EXPECT_FALSE(fs::exists(path("p.png")));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

TEST_F(ToolTest, OptionsThatMeanNothingTogetherAreUsageErrors) {
  const UsageCase cases[] = {
      {"FormatUnknown", {"--format", "bmp", "a.pat"}, "--format 'bmp' is neither png nor c"},
      {"FormatWithoutValue", {"a.pat", "--format"}, "--format needs png or c"},
      {"ImportWithCell", {"--import", "--cell", "8", "a.png"}, "--import reads the picture as it is"},
      {"ImportNoFile", {"--import"}, "no image file named"},
      {"CWithGrid", {"--format=c", "--grid", "a.pat"}, "--format c writes"},
      {"CWithPalette", {"--format", "c", "--palette", "p.gpl", "a.pat"}, "--format c writes"},
      {"CWithTile", {"--format", "c", "--tile", "2", "a.pat"}, "--format c writes"},
      {"CWithOtherCell", {"--format", "c", "--cell", "2", "a.pat"}, "--format c writes the colour numbers at 8 x 8 pixels a cell, or with --cell 1 at one pixel"},
      {"WritePaletteWithFile", {"--write-palette", "o.gpl", "a.pat"}, "takes no other file name, found 'a.pat'"},
      {"WritePaletteWithImport", {"--import", "--write-palette", "o.gpl"}, "--write-palette writes the palette alone"},
      {"WritePaletteNoName", {"--write-palette"}, "--write-palette needs a file name"},
      {"PaletteNoName", {"a.pat", "--palette"}, "--palette needs a file name"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(run(k.args), kExitUsage) << k.name;
    EXPECT_NE(stderrText.find(k.message), std::string::npos) << k.name << ": " << stderrText;
    EXPECT_EQ(stdoutText, "") << k.name;
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(CIdentifier, IsTheFileNameMadeFitForC) {
  const std::pair<const char*, const char*> cases[] = {
      {"tiles.pat", "tiles"}, {"dir.x/my tiles-1.pat", "my_tiles_1"}, {"2024.pat", "p_2024"},
      {".hidden", "_hidden"}, {"", "pattern"}, {"a/b/", "pattern"}, {"\xe3\x83\x91.pat", "___"},
  };
  for (const auto& [file, name] : cases) EXPECT_EQ(cIdentifier(file), name) << file;
}

// The C source, compiled by the system's C compiler and run: its arrays are the
// pattern's, and its planes put together give the export's pixels at the same cell:
// the default 8 x 8, or one pixel a cell (16 x 16, for a sprite or a glyph).
TEST_F(ToolTest, CSourceCompilesAndHoldsThePatternAndItsPicture) {
  std::mt19937 random(5);
  Pattern p = keptPattern(random);
  p.place[0][0] = -32768;  // the extremes of int16_t, as C literals
  p.placestyle[0][0] = 32767;
  p.place[15][15] = 13;
  p.placestyle[15][15] = 12;
  for (const int cell : {8, 1}) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    const std::vector<std::string> cellOption =
        cell == 8 ? std::vector<std::string>{} : std::vector<std::string>{"--cell", std::to_string(cell)};
    const int side = 16 * cell;
    writeFile(path("my tiles-1.pat"), writePattern(p));
    std::vector<std::string> args = {"--format", "c"};
    args.insert(args.end(), cellOption.begin(), cellOption.end());
    args.push_back(path("my tiles-1.pat"));
    ASSERT_EQ(run(args), kExitOk) << stderrText;
    ASSERT_TRUE(fs::exists(path("my tiles-1.c")));
    const std::string s = std::to_string(side);
    writeFile(path("main.c"),
         "#include <stdio.h>\n#include \"my tiles-1.c\"\n"
         "int main(void) {\n"
         "  for (int c = 0; c < 16; ++c) for (int r = 0; r < 16; ++r)\n"
         "    printf(\"%d %d\\n\", my_tiles_1_place[c][r], my_tiles_1_placestyle[c][r]);\n"
         "  for (int y = 0; y < " + s + "; ++y) for (int x = 0; x < " + s + "; ++x) {\n"
         "    int v = 0;\n"
         "    for (int pl = 0; pl < 4; ++pl) v |= ((my_tiles_1_planes[pl][y][x / 8] >> (7 - x % 8)) & 1) << pl;\n"
         "    printf(\"%d\\n\", v);\n"
         "  }\n"
         "  return sizeof my_tiles_1_planes == 4 * " + s + " * " + s + " / 8 ? 0 : 1;\n"
         "}\n");
    const std::string command = std::string(PATEDIT_CC) + " -std=c99 -Wall -Wextra -pedantic -Werror -o '" +
                                path("dump") + "' '" + path("main.c") + "' && '" + path("dump") + "' > '" +
                                path("dump.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream dump(readFile(path("dump.txt")));
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        int colour = 0;
        int style = 0;
        dump >> colour >> style;
        ASSERT_EQ(colour, p.place[c][cc]) << c << "," << cc;
        ASSERT_EQ(style, p.placestyle[c][cc]) << c << "," << cc;
      }
    }
    writeFile(path("p.pat"), writePattern(p));
    std::vector<std::string> pngArgs = cellOption;
    pngArgs.push_back(path("p.pat"));
    pngArgs.push_back(path("p.png"));
    ASSERT_EQ(run(pngArgs), kExitOk);
    DecodedPng png;
    std::string error;
    ASSERT_TRUE(decodePng(readFile(path("p.png")), 4096, png, error)) << error;
    ASSERT_EQ(png.indices.size(), static_cast<size_t>(side * side));
    int mismatches = 0;
    for (size_t i = 0; i < png.indices.size(); ++i) {
      int v = -1;
      dump >> v;
      mismatches += v != png.indices[i];
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(dump) << "the dump held every pixel";
    int extra = 0;
    EXPECT_FALSE(dump >> extra) << "and no more";
  }
}

// The decoder refuses a side beyond its limit at the header, before any pixel is
// allocated, saying so: a header claiming 2^31 - 1 pixels a side comes back as a
// message, where allocating would have thrown or run out of memory.
TEST(DecodePng, RefusesASideBeyondTheLimitAtTheHeader) {
  RawPng raw{16, 16, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::vector<uint8_t>>(16, std::vector<uint8_t>(16, 7)),
             {}, {}, false};
  const std::string small = encodeRaw(raw);
  ASSERT_FALSE(small.empty());
  // The IHDR chunk's width and height start at byte 16, its CRC at byte 29.
  const auto withSides = [&small](uint32_t width, uint32_t height) {
    std::string bytes = small;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + static_cast<size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
      bytes[20 + static_cast<size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    const auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
    for (int i = 0; i < 4; ++i) bytes[29 + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
  };
  const struct {
    uint32_t width;
    uint32_t height;
    int maxSide;
    bool decodes;
  } cases[] = {
      {16, 16, 16, true},
      {16, 16, 15, false},
      {17, 16, 16, false},
      {16, 17, 16, false},
      {4097, 4097, 4096, false},
      {0x7FFFFFFFU, 0x7FFFFFFFU, 4096, false},
  };
  for (const auto& c : cases) {
    DecodedPng image;
    std::string error;
    const bool decoded = decodePng(withSides(c.width, c.height), c.maxSide, image, error);
    EXPECT_EQ(decoded, c.decodes) << c.width << " x " << c.height << ": " << error;
    if (c.decodes) {
      EXPECT_EQ(image.rgba.size(), size_t{16 * 16 * 4});
    } else {
      EXPECT_EQ(error, "the image is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                           " pixels; no side may exceed " + std::to_string(c.maxSide));
      EXPECT_EQ(image.width, 0) << "a refused image leaves the result as it was";
    }
  }
}

}  // namespace
}  // namespace patedit
