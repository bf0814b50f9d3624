// patedit-png, run in-process: the PNGs it writes are read back with libpng and
// compared pixel by pixel with what each option promises.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics.h"
#include "png_command.h"
#include "png_command_fixture.h"
#include "png_export.h"

namespace patedit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const std::string kFixtures = PATEDIT_FIXTURES;
const std::string kMixed = kFixtures + "/png_mixed.pat";
const std::string kHeader32 = kFixtures + "/png_header32.pat";

// What png_mixed.pat must look like, [column][row] = {style, colour}, worked out by hand
// from the editor's rules: refused styles (12, 99, -1) borrow the last accepted fill,
// background before any; empty cells show background and lend nothing; colours keep
// their low 4 bits (17 is 1, -1 is 15).
struct Look {
  int style;
  int colour;
};
const Look kMixedLooks[2][16] = {
    {{0, 0}, {1, 4}, {1, 4}, {3, 2}, {0, 0}, {3, 2}, {0, 0}, {0, 0},
     {1, 1}, {8, 15}, {1, 0}, {7, 10}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{9, 14}, {10, 3}},
};
// The colours png_mixed.pat holds, [column][row]: what --cell 1 shows.
const int kMixedColours[2][16] = {{4, 4, 15, 2, 0, 7, 5, 6, 1, 15, 0, 10}, {14, 3}};

Look mixedLook(int column, int row) { return column < 2 ? kMixedLooks[column][row] : Look{0, 0}; }

// The pixel of png_mixed.pat at (x, y) of one copy with cells `cell` pixels square.
int expectedMixed(int cell, int x, int y) {
  const int column = x / cell;
  const int row = y / cell;
  if (cell == 1) return column < 2 ? kMixedColours[column][row] : 0;
  const Look look = mixedLook(column, row);
  const unsigned bits = kFillPatterns[static_cast<size_t>(look.style)][static_cast<size_t>(y % 8)];
  return (bits >> (7 - x % 8)) & 1U ? look.colour : 0;
}

struct Decoded {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> pixels;    // one index a byte
  int at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

struct ReadState {
  const std::string* bytes;
  size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t size) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (state->pos + size > state->bytes->size()) png_error(png, "truncated");
  std::copy_n(state->bytes->data() + state->pos, size, out);
  state->pos += size;
}

// Decodes with libpng; an empty result when the bytes are not a whole PNG.
Decoded decode(const std::string& bytes) {
  Decoded d;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) return d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ReadState state{&bytes, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_set_read_fn(png, &state, readBytes);
  png_read_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  d.bitDepth = png_get_bit_depth(png, info);
  d.colourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE) {
    for (int i = 0; i < entries; ++i) {
      d.palette.push_back(static_cast<uint32_t>(palette[i].red << 16 | palette[i].green << 8 |
                                                palette[i].blue));
    }
  }
  png_set_packing(png);
  png_read_update_info(png, info);
  d.pixels.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  for (int y = 0; y < d.height; ++y) png_read_row(png, d.pixels.data() + y * d.width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

class PngExportTest : public test::PngCommandTest {
 protected:
  // Runs the command writing to a file and decodes that file.
  Decoded exportTo(std::vector<std::string> args) {
    const fs::path png = dir / "out.png";
    args.push_back(png.string());
    EXPECT_EQ(run(args), kExitOk) << stderrText;
    return decode(readFile(png));
  }
};

TEST_F(PngExportTest, PaletteIsTheEditorsSixteenColoursInOrder) {
  const Decoded d = exportTo({kMixed});
  EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(d.bitDepth, 4);
  EXPECT_EQ(d.palette, std::vector<uint32_t>(kPalette.begin(), kPalette.end()));
  EXPECT_EQ(d.palette[4], 0xAA0000U);  // red, the colour of the first painted cell
}

struct SizeCase {
  const char* name;
  std::vector<std::string> options;
  int cell;
  int tile;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PngSizeTest : public PngExportTest, public ::testing::WithParamInterface<SizeCase> {};

// Every pixel of every copy, against the hand-made table of looks.
TEST_P(PngSizeTest, EveryPixelShowsItsCellsStyleAnchoredToTheOrigin) {
  std::vector<std::string> args = GetParam().options;
  args.push_back(kMixed);
  const Decoded d = exportTo(args);
  const int side = 16 * GetParam().cell;
  ASSERT_EQ(d.width, side * GetParam().tile);
  ASSERT_EQ(d.height, side * GetParam().tile);
  int mismatches = 0;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const int want = expectedMixed(GetParam().cell, x % side, y % side);
      if (d.at(x, y) != want && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << d.at(x, y) << ", not " << want;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, PngSizeTest,
                         ::testing::Values(SizeCase{"Default", {}, 8, 1},
                                           SizeCase{"TwoPeriodsACell", {"--cell", "16"}, 16, 1},
                                           SizeCase{"PeriodsCutOff", {"--cell=3"}, 3, 1},
                                           SizeCase{"ColoursAlone", {"--cell", "1"}, 1, 1},
                                           SizeCase{"Tiled", {"--tile", "2"}, 8, 2},
                                           SizeCase{"SmallCellsTiled", {"--cell", "5", "--tile=3"}, 5, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngExportTest, DefaultPixelsSpelledOut) {
  const Decoded d = exportTo({kMixed});
  // Cell (0, 3) is LTSLASH_FILL in green: its top row lights only the rightmost pixel.
  EXPECT_EQ(d.at(7, 24), 2);
  EXPECT_EQ(d.at(6, 24), 0);
  EXPECT_EQ(d.at(6, 25), 2);
  // Cell (0, 1) is solid red, cell (0, 2) borrows it for its style 12.
  EXPECT_EQ(d.at(0, 8), 4);
  EXPECT_EQ(d.at(7, 23), 4);
  // Cell (0, 0) has style 12 before any accepted style: background.
  EXPECT_EQ(d.at(3, 3), 0);
  // Cell (0, 9) holds colour -1 in XHATCH_FILL: white where the cross is.
  EXPECT_EQ(d.at(0, 72), 15);
  EXPECT_EQ(d.at(1, 72), 0);
}

TEST_F(PngExportTest, GridOfAnEmptyPatternIsTheEditorsGridLines) {
  const fs::path empty = dir / "empty.pat";
  writeFile(empty, "16 ");
  const Decoded d = exportTo({"--grid", empty.string()});
  ASSERT_EQ(d.width, 385);
  ASSERT_EQ(d.height, 386);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      // Horizontal lines every 24 pixels down to 384; vertical ones run on to 385.
      ASSERT_EQ(d.at(x, y), x % 24 == 0 || y % 24 == 0 ? 15 : 0) << x << "," << y;
    }
  }
}

TEST_F(PngExportTest, GridCellsMatchTheDefaultExportAndCoverTheirLines) {
  const Decoded cells = exportTo({kMixed});
  const Decoded grid = exportTo({"--grid", kMixed});
  ASSERT_EQ(grid.width, 385);
  for (int column = 0; column < 16; ++column) {
    for (int row = 0; row < 16; ++row) {
      // The screen anchors styles at its own origin, 7 pixels above the grid: the
      // 8 x 8 block from (8, 1) inside a grid cell has the same phase as an exported cell.
      for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
          ASSERT_EQ(grid.at(24 * column + 8 + i, 24 * row + 1 + j),
                    cells.at(8 * column + i, 8 * row + j))
              << "cell " << column << "," << row << " at " << i << "," << j;
        }
      }
    }
  }
  EXPECT_EQ(grid.at(12, 0), 0);    // cell (0, 0) painted in background over its top line
  EXPECT_EQ(grid.at(0, 24), 4);    // solid red over the line between rows 0 and 1
  EXPECT_EQ(grid.at(12, 312), 15); // between two empty cells the line stays
  EXPECT_EQ(grid.at(24, 300), 15);
  EXPECT_EQ(grid.at(0, 385), 15);  // the vertical lines' last pixel, below every cell
}

TEST_F(PngExportTest, DashReadsStandardInputAndWritesStandardOutput) {
  feed(readFile(kMixed));
  ASSERT_EQ(run({"-"}), kExitOk) << stderrText;
  const Decoded fromPipe = decode(stdoutText);
  ASSERT_EQ(fromPipe.width, 128);
  EXPECT_EQ(fromPipe.pixels, exportTo({kMixed}).pixels);

  feed(readFile(kMixed));
  ASSERT_EQ(run({"--grid", "-", "-"}), kExitOk) << stderrText;
  EXPECT_EQ(decode(stdoutText).width, 385);
}

TEST_F(PngExportTest, WithoutOutputNameWritesBesideThePattern) {
  const fs::path pattern = dir / "tiles.pat";
  fs::copy_file(kMixed, pattern);
  ASSERT_EQ(run({pattern.string()}), kExitOk) << stderrText;
  EXPECT_EQ(decode(readFile(dir / "tiles.png")).width, 128);
  EXPECT_EQ(stdoutText, "");
}

TEST(DefaultOutputName, ReplacesTheExtensionButNeverNamesThePattern) {
  const std::pair<std::string, std::string> cases[] = {
      {"tiles.pat", "tiles.png"},       {"tiles", "tiles.png"},
      {"a.b/tiles", "a.b/tiles.png"},   {"dir/t.x.pat", "dir/t.x.png"},
      {".hidden", ".hidden.png"},       {"tiles.png", "tiles.png.png"},
      {"tiles.", "tiles.png"},
  };
  for (const auto& [pattern, png] : cases) EXPECT_EQ(defaultOutputName(pattern), png) << pattern;
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for png_mixed.pat, "%" for the output, "&" a pipe,
                                  // "#" a file in a missing directory
  int status;
  std::string message;            // expected on standard error
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class PngErrorTest : public PngExportTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PngErrorTest, ReportsOnStandardErrorAndWritesNothing) {
  const fs::path png = dir / "out.png";
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    args.push_back(a == "@" ? kMixed : a == "%" ? png.string() : a == "&" ? fifo.string()
                   : a == "#" ? (dir / "no-such-dir" / "out.png").string() : a);
  }
  EXPECT_EQ(run(args), GetParam().status);
  EXPECT_NE(stderrText.find(GetParam().message), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.rfind("patedit-png: ", 0), 0U) << stderrText;
  EXPECT_EQ(stdoutText, "");
  EXPECT_FALSE(fs::exists(png));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngErrorTest,
    ::testing::Values(
        ErrorCase{"MissingFile", {"no-such.pat", "%"}, kExitFailure, "no-such.pat: No such file or directory"},
        ErrorCase{"HeaderOf32", {kHeader32, "%"}, kExitFailure, "png_header32.pat: not a pattern file"},
        ErrorCase{"Directory", {kFixtures, "%"}, kExitFailure, "fixtures: Is a directory"},
        ErrorCase{"OutputDirectoryMissing", {"@", "#"}, kExitFailure, "/no-such-dir/out.png: cannot write"},
        ErrorCase{"OutputNotRegular", {"@", "&"}, kExitFailure, "fifo: not a regular file; use - for standard output"},
        ErrorCase{"InputNotRegular", {"&", "%"}, kExitFailure, "fifo: not a regular file; use - for standard input"},
        ErrorCase{"CellZero", {"--cell", "0", "@", "%"}, kExitUsage, "--cell '0' is not a whole number from 1 to 256"},
        ErrorCase{"CellNegative", {"--cell=-2", "@", "%"}, kExitUsage, "--cell '-2'"},
        ErrorCase{"CellNotANumber", {"--cell", "8x", "@", "%"}, kExitUsage, "--cell '8x'"},
        ErrorCase{"CellTooLarge", {"--cell", "257", "@", "%"}, kExitUsage, "--cell '257'"},
        ErrorCase{"TileZero", {"--tile", "0", "@", "%"}, kExitUsage, "--tile '0'"},
        ErrorCase{"TileWithoutNumber", {"@", "%", "--tile"}, kExitUsage, "--tile needs a number"},
        ErrorCase{"ImageTooLarge", {"--cell", "64", "--tile", "8", "@", "%"}, kExitUsage, "8192 pixels wide"},
        ErrorCase{"GridWithTile", {"--grid", "--tile", "2", "@", "%"}, kExitUsage, "--grid"},
        ErrorCase{"UnknownOption", {"--frob", "@", "%"}, kExitUsage, "unknown option '--frob'"},
        ErrorCase{"NoFileName", {}, kExitUsage, "no pattern file"},
        ErrorCase{"ThreeFileNames", {"@", "%", "extra"}, kExitUsage, "too many file names, from 'extra' on"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngExportTest, EmptyFileIsRefused) {
  const fs::path empty = dir / "empty.pat";
  writeFile(empty, "");
  EXPECT_EQ(run({empty.string(), (dir / "out.png").string()}), kExitFailure);
  EXPECT_NE(stderrText.find("empty.pat: not a pattern file"), std::string::npos) << stderrText;
}

TEST_F(PngExportTest, RefusedPatternLeavesAnExistingImageAlone) {
  const fs::path png = dir / "keep.png";
  writeFile(png, "old");
  EXPECT_EQ(run({kHeader32, png.string()}), kExitFailure);
  EXPECT_EQ(readFile(png), "old");
}

TEST_F(PngExportTest, RefusedStandardInputIsNamedSo) {
  feed("32 1 1");
  EXPECT_EQ(run({"-", "-"}), kExitFailure);
  EXPECT_NE(stderrText.find("standard input: not a pattern file"), std::string::npos) << stderrText;
  EXPECT_EQ(stdoutText, "");
}

TEST_F(PngExportTest, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(run({"--help"}), kExitOk);
  EXPECT_EQ(stdoutText.rfind("Usage: patedit-png [OPTION]... PATTERN [OUT.png]\n", 0), 0U);
  EXPECT_EQ(stderrText, "");
  EXPECT_EQ(run({"--version"}), kExitOk);
  ASSERT_GT(stdoutText.size(), 13U);
  EXPECT_EQ(stdoutText.rfind("patedit-png ", 0), 0U) << stdoutText;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stdoutText[12]))) << stdoutText;
}

}  // namespace
}  // namespace patedit
