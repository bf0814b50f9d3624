// What the window draws and writes beside the editor's screen, without a window: the
// title's text, F1's key card, the composing text, F12's picture file and its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics.h"
#include "indexed_png_read.h"
#include "key_card.h"
#include "preedit.h"
#include "scratch_test.h"
#include "screenshot.h"
#include "test_files.h"
#include "window_title.h"

namespace patedit {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

uint8_t at(const std::vector<uint8_t>& frame, int x, int y) {
  return frame[static_cast<size_t>(y * kScreenWidth + x)];
}

// A frame of seeded random colours, so that a pixel left alone is told apart.
std::vector<uint8_t> randomFrame(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> frame(kPixels);
  for (uint8_t& p : frame) p = static_cast<uint8_t>(random() % 16);
  return frame;
}

class ScratchDir : public test::ScratchTest {
 protected:
  std::vector<std::string> names() const { return test::listDirectory(dir); }
};

// ---- the title

TEST(WindowTitle, NamesTheFileAndANoteInItsPlace) {
  WindowTitle t;
  EXPECT_EQ(t.text(), "patedit");
  t.setFile("tiles.pat");
  EXPECT_EQ(t.text(), "patedit \u2014 tiles.pat");
  t.setNote("screenshot saved to /tmp/x.png");
  EXPECT_EQ(t.text(), "patedit \u2014 screenshot saved to /tmp/x.png");
  t.setFile("\u304b\u306a.pat");  // a file saved while the note shows
  t.clearNote();
  EXPECT_EQ(t.text(), "patedit \u2014 \u304b\u306a.pat");
}

// While an earlier run's unsaved pattern is kept, the title says so after the name.
TEST(WindowTitle, SaysWhenAnUnsavedPatternIsKept) {
  WindowTitle t;
  const std::string kept = " \u2014 an unsaved pattern was kept: Ctrl+R brings it back";
  t.setKept(true);
  EXPECT_EQ(t.text(), "patedit" + kept);
  t.setFile("tiles.pat", true, DrawingModes{false, true, Mirror::Off});
  EXPECT_EQ(t.text(), "patedit \u2014 *tiles.pat (wrap)" + kept);
  t.setNote("note");
  EXPECT_EQ(t.text(), "patedit \u2014 note");
  t.clearNote();
  t.setKept(false);
  EXPECT_EQ(t.text(), "patedit \u2014 *tiles.pat (wrap)");
}

TEST(WindowTitle, LeadsTheNameWithAStarWhileUnsaved) {
  WindowTitle t;
  t.setFile("", true);
  EXPECT_EQ(t.text(), "patedit \u2014 *");
  t.setFile("tiles.pat", true);
  EXPECT_EQ(t.text(), "patedit \u2014 *tiles.pat");
  t.setNote("note");
  EXPECT_EQ(t.text(), "patedit \u2014 note");
  t.clearNote();
  t.setFile("tiles.pat", false);
  EXPECT_EQ(t.text(), "patedit \u2014 tiles.pat");
  t.setFile("", false);
  EXPECT_EQ(t.text(), "patedit");
}

TEST(WindowTitle, NamesTheDrawingModesAfterTheName) {
  const struct {
    const char* name;
    bool unsaved;
    DrawingModes modes;
    const char* want;
  } cases[] = {
      {"", false, {}, "patedit"},
      {"", false, {false, true, Mirror::Off}, "patedit (wrap)"},
      {"", true, {true, false, Mirror::Off}, "patedit \u2014 * (mark)"},
      {"tiles.pat", false, {false, false, Mirror::LeftRight},
       "patedit \u2014 tiles.pat (mirror left-right)"},
      {"tiles.pat", true, {true, true, Mirror::TopBottom},
       "patedit \u2014 *tiles.pat (mark, wrap, mirror top-bottom)"},
      {"tiles.pat", false, {false, true, Mirror::Both},
       "patedit \u2014 tiles.pat (wrap, mirror both ways)"},
  };
  for (const auto& c : cases) {
    WindowTitle t;
    t.setFile(c.name, c.unsaved, c.modes);
    EXPECT_EQ(t.text(), c.want);
  }
  // A note stands alone, as before.
  WindowTitle t;
  t.setFile("tiles.pat", false, {true, true, Mirror::Both});
  t.setNote("note");
  EXPECT_EQ(t.text(), "patedit \u2014 note");
}

// A file name is bytes; the title is UTF-8 text on one line. A name that is not
// UTF-8 is read as Shift-JIS, as the editor's screen shows it; a byte that is neither,
// and a control character, shows as \xNN: never nothing.
TEST(WindowTitle, ShowsShiftJisDecodedAndOtherBytesEscaped) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"plain.pat", "plain.pat"},
      {"\xe3\x83\x91\xf0\x9f\x98\x80.pat", "\xe3\x83\x91\xf0\x9f\x98\x80.pat"},
      {"\x82\xa9\x82\xc8.pat", "\u304b\u306a.pat"},             // Shift-JIS かな
      {"\x95\x5c\\\xb1\xb2", "\u8868\u00a5\uff71\uff72"},    // 表, a lone 5C, ｱｲ
      {"latin\xe9.pat", "latin\\xe9.pat"},                   // ISO 8859-1
      {"cut\x82", "cut\\x82"},                               // a lead byte without its trail
      {"\x85\x40\xff\x80", "\\x85@\\xff\\x80"},            // no character, no Shift-JIS byte
      {"\x82\xa9\n", "\u304b\\x0a"},                         // a control character
      {"two\nlines\x7f", "two\\x0alines\\x7f"},              // UTF-8 with control characters
      {"c1\xc2\x85", "c1\\xc2\\x85"},                        // U+0085, a control character
  };
  for (const auto& c : cases) {
    WindowTitle t;
    t.setFile(c.name);
    EXPECT_EQ(t.text(), std::string("patedit \u2014 ") + c.shown) << c.name;
  }
}

// ---- the key card

TEST(KeyCard, StandsInTheMiddleFramedInWhiteOverBlue) {
  font::Glyphs glyphs;
  const std::vector<uint8_t> before = randomFrame(1);
  std::vector<uint8_t> frame = before;
  drawKeyCard(frame, glyphs);
  const CardBox b = keyCardBox();
  EXPECT_EQ(b.left + b.right, kScreenWidth - 1);  // centred
  EXPECT_EQ(b.top + b.bottom, kScreenHeight - 1);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom},
           {b.left + 1, (b.top + b.bottom) / 2}, {(b.left + b.right) / 2, b.bottom - 1}}) {
    EXPECT_EQ(at(frame, x, y), 15) << x << "," << y;
  }
  EXPECT_EQ(at(frame, b.left + 2, b.top + 2), 1);
  EXPECT_EQ(at(frame, b.right - 2, b.bottom - 2), 1);
  // Everything outside is as it was.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) continue;
      ASSERT_EQ(at(frame, x, y), at(before, x, y)) << x << "," << y;
    }
  }
  // Only white, yellow and blue inside, and text in both of the text colours.
  std::map<uint8_t, int> inside;
  for (int y = b.top; y <= b.bottom; ++y) {
    for (int x = b.left; x <= b.right; ++x) ++inside[at(frame, x, y)];
  }
  EXPECT_EQ(inside.size(), 3U);
  EXPECT_GT(inside[14], 500);  // the keys
  EXPECT_GT(inside[15], 2 * (b.right - b.left + b.bottom - b.top) + 500);  // frame and text
}

TEST(KeyCard, FirstLineReadsPateditKeys) {
  font::Glyphs glyphs;
  std::vector<uint8_t> frame(kPixels, 0);
  drawKeyCard(frame, glyphs);
  const CardBox b = keyCardBox();
  // "p" is the first glyph of the first line: its stem's pixels are yellow, and the
  // row above the line is all blue.
  const int x = b.left + 16;
  const int y = b.top + 16;
  int yellow = 0;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) yellow += at(frame, x + c, y + r) == 14;
  }
  EXPECT_GT(yellow, 10);
  for (int c = 0; c < 8 * 12; ++c) EXPECT_EQ(at(frame, x + c, y - 1), 1);
}

// ---- the composing text

TEST(Preedit, ShowsAtTheCursorInverseAndUnderlined) {
  font::Glyphs glyphs;
  const std::vector<uint8_t> before = randomFrame(2);
  std::vector<uint8_t> frame = before;
  drawPreedit(frame, glyphs, 67, 5, "\u3042a");  // a full-width and a half-width character
  const int x0 = 66 * 8;
  const int y0 = 4 * 16;
  std::map<uint8_t, int> seen;
  for (int y = y0; y < y0 + 16; ++y) {
    for (int x = x0; x < x0 + 24; ++x) ++seen[at(frame, x, y)];
  }
  EXPECT_EQ(seen.size(), 2U);  // black on white only
  EXPECT_GT(seen[0], 24 + 20);  // the underline and the glyphs
  EXPECT_GT(seen[15], 100);
  for (int x = x0; x < x0 + 24; ++x) EXPECT_EQ(at(frame, x, y0 + 15), 0);
  // Around it nothing changed.
  for (int x = x0 - 1; x <= x0 + 24; ++x) {
    EXPECT_EQ(at(frame, x, y0 - 1), at(before, x, y0 - 1));
    EXPECT_EQ(at(frame, x, y0 + 16), at(before, x, y0 + 16));
  }
  EXPECT_EQ(at(frame, x0 - 1, y0 + 3), at(before, x0 - 1, y0 + 3));
  EXPECT_EQ(at(frame, x0 + 24, y0 + 3), at(before, x0 + 24, y0 + 3));
}

TEST(Preedit, MovesLeftToFitTheRow) {
  font::Glyphs glyphs;
  EXPECT_EQ(preeditLeft(1, "abc"), 0);
  EXPECT_EQ(preeditLeft(67, "abc"), 66 * 8);
  EXPECT_EQ(preeditLeft(79, "abc"), kScreenWidth - 24);
  EXPECT_EQ(preeditLeft(80, std::string(100, 'a')), 0);
  std::vector<uint8_t> frame(kPixels, 4);
  drawPreedit(frame, glyphs, 80, 25, "xy");
  EXPECT_EQ(at(frame, kScreenWidth - 1, kScreenHeight - 1), 0);  // the underline's end
  EXPECT_EQ(at(frame, kScreenWidth - 17, kScreenHeight - 1), 4);
}

TEST(Preedit, NothingWhenEmpty) {
  font::Glyphs glyphs;
  const std::vector<uint8_t> before = randomFrame(3);
  std::vector<uint8_t> frame = before;
  drawPreedit(frame, glyphs, 10, 10, "");
  EXPECT_EQ(frame, before);
}

// ---- the picture file

using Screenshot = ScratchDir;

TEST_F(Screenshot, IsTheFrameAsAnIndexedPngInThePalette) {
  const std::vector<uint8_t> frame = randomFrame(4);
  const ScreenshotResult r = saveScreenshot(dir, "patedit-20261220-101500.png", frame, defaultPalette());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, dir + "/patedit-20261220-101500.png");
  const Picture p = readIndexedPng(r.path);
  EXPECT_EQ(p.width, kScreenWidth);
  EXPECT_EQ(p.height, kScreenHeight);
  EXPECT_EQ(p.depth, 4);
  EXPECT_EQ(p.palette, std::vector<uint32_t>(kPalette.begin(), kPalette.end()));
  EXPECT_EQ(p.pixels, frame);
  EXPECT_EQ(names(), std::vector<std::string>{"patedit-20261220-101500.png"});
}

// The colours are the palette's; the pixels stay the colour numbers.
TEST_F(Screenshot, InTheWindowsPalette) {
  Palette palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 16), 7};
  }
  const std::vector<uint8_t> frame = randomFrame(7);
  const ScreenshotResult r = saveScreenshot(dir, "p.png", frame, palette);
  ASSERT_TRUE(r.ok) << r.error;
  const Picture p = readIndexedPng(r.path);
  ASSERT_EQ(p.palette.size(), 16U);
  for (size_t i = 0; i < palette.size(); ++i) EXPECT_EQ(p.palette[i], palette[i].packed()) << i;
  EXPECT_EQ(p.pixels, frame);
}

TEST_F(Screenshot, NeverReplacesAFile) {
  const std::string name = "patedit-20261220-101500.png";
  { std::ofstream(dir + "/" + name) << "mine"; }
  { std::ofstream(dir + "/patedit-20261220-101500-2.png") << "mine too"; }
  const ScreenshotResult r = saveScreenshot(dir, name, randomFrame(5), defaultPalette());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, dir + "/patedit-20261220-101500-3.png");
  std::ifstream in(dir + "/" + name);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "mine");
  EXPECT_EQ(readIndexedPng(r.path).pixels, randomFrame(5));
  EXPECT_EQ(names().size(), 3U);  // no temporary file left
}

// The picture goes only into the file the save itself created: a link put where its
// temporary file would be is neither followed nor replaced.
TEST_F(Screenshot, IsWrittenOnlyIntoTheFileItCreated) {
  { std::ofstream(dir + "/victim") << "mine"; }
  const std::string temporary = dir + "/.p.png." + std::to_string(::getpid()) + ".tmp";
  ASSERT_EQ(::symlink((dir + "/victim").c_str(), temporary.c_str()), 0);
  const ScreenshotResult r = saveScreenshot(dir, "p.png", randomFrame(8), defaultPalette());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "File exists");
  EXPECT_EQ(test::readFile(dir + "/victim"), "mine");
  EXPECT_EQ(names(), (std::vector<std::string>{".p.png." + std::to_string(::getpid()) + ".tmp", "victim"}));
}

TEST_F(Screenshot, AFailedWriteSaysWhyAndLeavesNothing) {
  { std::ofstream(dir + "/file") << "x"; }
  const ScreenshotResult r = saveScreenshot(dir + "/file", "p.png", randomFrame(6), defaultPalette());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Not a directory");
  const ScreenshotResult gone = saveScreenshot(dir + "/missing", "p.png", randomFrame(6), defaultPalette());
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.error, "No such file or directory");
  EXPECT_EQ(names(), std::vector<std::string>{"file"});
}

TEST(ScreenshotName, IsTheLocalTime) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(screenshotName(0), "patedit-19700101-090000.png");
  EXPECT_EQ(screenshotName(1797777599), "patedit-20261220-233959.png");
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// ---- the pictures folder

using PicturesFolder = ScratchDir;

TEST_F(PicturesFolder, FromTheEnvironmentThenUserDirsThenNone) {
  fs::create_directories(dir + "/home/Bilder");
  fs::create_directories(dir + "/home/.config");
  fs::create_directories(dir + "/elsewhere");
  fs::create_directories(dir + "/config");
  const std::string home = dir + "/home";
  const auto userDirs = [&](const std::string& at, const std::string& text) {
    std::ofstream(at + "/user-dirs.dirs") << text;
  };
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string configText;  // written to home/.config/user-dirs.dirs
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"variable", {{"HOME", home}, {"XDG_PICTURES_DIR", dir + "/elsewhere/"}}, "", dir + "/elsewhere"},
      {"user dirs under home",
       {{"HOME", home}},
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home + "/Bilder"},
      {"user dirs absolute", {{"HOME", home}}, "XDG_PICTURES_DIR=\"" + dir + "/elsewhere\"\n", dir + "/elsewhere"},
      {"the home itself means none", {{"HOME", home}}, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"missing folder", {{"HOME", home}}, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"relative path ignored", {{"HOME", home}}, "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
      {"no file", {{"HOME", home}}, "", ""},
      {"no home", {}, "", ""},
      {"config home", {{"HOME", home}, {"XDG_CONFIG_HOME", dir + "/config"}}, "", home + "/Bilder"},
  };
  for (const Case& c : cases) {
    userDirs(home + "/.config", c.configText);
    userDirs(dir + "/config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(picturesFolder(env), c.folder) << c.name;
  }
}

}  // namespace
}  // namespace patedit
