// The text layer, the console's printf and line input, and composing both layers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compose.h"
#include "font/font.h"
#include "headless.h"
#include "key_codes.h"
#include "screen.h"

namespace patedit {
namespace {

std::string row(const TextLayer& t, int r, int from = 1, int to = TextLayer::kCols) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(t.at(c, r));
  return s;
}

TEST(TextLayer, ClrscrBlanksAndHomesAndGotoxyIgnoresOffScreen) {
  TextLayer t;
  t.gotoxy(67, 5);
  t.write("abc");
  EXPECT_EQ(t.wherex(), 70);
  t.gotoxy(0, 3);
  t.gotoxy(81, 3);
  t.gotoxy(5, 26);
  EXPECT_EQ(t.wherex(), 70);
  EXPECT_EQ(t.wherey(), 5);
  t.clrscr();
  EXPECT_EQ(t.wherex(), 1);
  EXPECT_EQ(t.wherey(), 1);
  EXPECT_EQ(row(t, 5), std::string(80, ' '));
}

TEST(TextLayer, DoubleByteCharactersTakeTwoCellsAndNeverSplit) {
  TextLayer t;
  t.gotoxy(67, 2);
  t.write("\x8f\xc1\x82\xb5\xba");  // 消し then half-width ｺ
  EXPECT_EQ(t.wherex(), 67 + 5);
  t.gotoxy(80, 3);
  t.write("\x8f\xc1");
  EXPECT_EQ(t.at(80, 3), ' ');
  EXPECT_EQ(t.at(1, 4), 0x8f);
  EXPECT_EQ(t.at(2, 4), 0xc1);
}

// Writing past the last cell, or a line feed on the last row, moves every row up one:
// row 1 is lost, and row 25 starts blank.
TEST(TextLayer, WritingPastTheBottomScrollsUpOneRow) {
  const struct {
    const char* name;
    int col;  // where on row 25 the text is written
    const char* text;
    std::string row24, row25;  // columns 1-2 and 79-80 of each, after
  } cases[] = {
      {"wrap past the last cell", 80, "XY", "yy" "yX", "Y " "  "},
      {"line feed on the last row", 79, "X\nY", "yy" "X ", "Y " "  "},
      {"double-byte character at column 80", 80, "\x83\x41", "yy" "y ", "\x83\x41" "  "},
  };
  for (const auto& k : cases) {
    TextLayer t;
    for (int r = 1; r <= 25; ++r) {  // row r holds the letter 'a' + r - 1 in every column
      t.gotoxy(1, r);
      t.write(std::string(r == 25 ? 79 : 80, static_cast<char>('a' + r - 1)).c_str());
    }
    t.gotoxy(k.col, 25);
    t.write(k.text);
    EXPECT_EQ(row(t, 1), std::string(80, 'b')) << k.name << ": row 1 went, row 2 moved up";
    EXPECT_EQ(row(t, 23), std::string(80, 'x')) << k.name;
    EXPECT_EQ(row(t, 24, 1, 2) + row(t, 24, 79, 80), k.row24) << k.name;
    EXPECT_EQ(row(t, 25, 1, 2) + row(t, 25, 79, 80), k.row25) << k.name;
    EXPECT_EQ(t.wherey(), 25) << k.name;
  }
}

TEST(Console, PrintfFormatsLikeC) {
  Headless d;
  Screen s(d);
  const struct {
    int value;
    const char* cells;
  } cases[] = {{5, "X= 5"}, {-3, "X=-3"}, {12, "X=12"}, {-32768, "X=-32768"}, {100, "X=100"}};
  for (const auto& k : cases) {
    s.con.gotoxy(1, 1);
    s.con.printf("X=%2d", k.value);
    EXPECT_EQ(row(s.text, 1, 1, static_cast<int>(std::strlen(k.cells))), k.cells);
  }
  // A shorter value leaves what a longer one wrote to its right.
  EXPECT_EQ(row(s.text, 1, 1, 8), "X=100768");
}

TEST(Console, LongTextWrapsToTheNextRow) {
  Headless d;
  Screen s(d);
  s.con.gotoxy(67, 12);
  s.con.printf("HereCOLOR=%2d", -32768);
  EXPECT_EQ(row(s.text, 12, 67, 80), "HereCOLOR=-327");
  EXPECT_EQ(row(s.text, 13, 1, 3), "68 ");
}

struct LineCase {
  const char* name;
  std::vector<Key> keys;
  const char* result;  // nullptr: the input ended
};

TEST(Console, GetsEditsTheLine) {
  const Key enter{keys::kEnter, 0}, bs{keys::kBackspace, 0}, esc{keys::kEsc, 0},
      ctrlZ{keys::kCtrlZ, 0}, ctrlD{keys::kCtrlD, 0};
  const Key a{'a', U'a'}, b{'b', U'b'}, kana{0, U'ア'}, emoji{0, U'\U0001F600'}, yen{keys::kBackslash, U'¥'};
  const LineCase cases[] = {
      {"plain", {a, b, enter}, "ab"},
      {"backspace", {a, b, bs, enter}, "a"},
      {"backspace a whole double-byte character", {a, kana, bs, enter}, "a"},
      {"backspace on empty", {bs, a, enter}, "a"},
      {"esc clears", {a, b, esc, b, enter}, "b"},
      {"kana kept as utf-8", {kana, enter}, "\xe3\x82\xa2"},
      {"no shift-jis form", {a, emoji, enter}, "a"},
      {"yen", {yen, enter}, "\xc2\xa5"},
      {"ctrl-z on empty line", {ctrlZ}, nullptr},
      {"ctrl-d on empty line", {ctrlD}, nullptr},
      {"ctrl-z after text is ignored", {a, ctrlZ, enter}, "a"},
  };
  for (const auto& k : cases) {
    Headless d(k.keys);
    Screen s(d);
    char buf[200] = "old";
    const bool got = s.con.gets(buf, sizeof buf);
    EXPECT_EQ(got, k.result != nullptr) << k.name;
    EXPECT_STREQ(buf, k.result ? k.result : "old") << k.name;
  }
}

TEST(Console, GetsEchoesShiftJisAndShowsTheCursorOnlyWhileTyping) {
  Headless d({{'a', U'a'}, {0, U'ア'}, {'b', U'b'}, {keys::kBackspace, 0}});
  Screen s(d);
  char buf[200] = {};
  s.con.gotoxy(67, 5);
  EXPECT_THROW(s.con.gets(buf, sizeof buf), InputEnded);
  EXPECT_EQ(row(d.lastText(), 5, 67, 70), "a\x83\x41 ");
  EXPECT_TRUE(d.lastText().cursorShown());
  EXPECT_FALSE(s.text.cursorShown());
}

// The echo of a double-byte character that no longer fits on the row starts the next
// one, leaving column 80 unused: erasing goes by the cells the echo took, not its bytes.
TEST(Console, GetsErasesEveryCellOfAWrappedEcho) {
  const Key a{'a', U'a'}, kana{0, U'ア'}, bs{keys::kBackspace, 0}, esc{keys::kEsc, 0};
  const std::vector<Key> thirteen(13, a);  // columns 67-79
  const std::vector<Key> twelve(12, a);    // columns 67-78
  const auto with = [](std::vector<Key> keys, std::initializer_list<Key> more) {
    keys.insert(keys.end(), more);
    return keys;
  };
  const struct {
    const char* name;
    std::vector<Key> keys;
    std::string row5, row6;  // columns 67-80 of row 5, 1-4 of row 6
  } cases[] = {
      {"wrapped, then backspace", with(thirteen, {kana, bs}), std::string(13, 'a') + " ", "    "},
      {"wrapped, then esc", with(thirteen, {kana, esc}), std::string(14, ' '), "    "},
      {"wrapped, one more, two backspaces", with(thirteen, {kana, a, bs, bs}),
       std::string(13, 'a') + " ", "    "},
      {"wrapped and kept", with(thirteen, {kana}), std::string(13, 'a') + " ", "\x83\x41  "},
      {"fits at 79-80, then backspace", with(twelve, {kana, bs}), std::string(12, 'a') + "  ",
       "    "},
  };
  for (const auto& k : cases) {
    Headless d(k.keys);
    Screen s(d);
    char buf[200] = {};
    s.con.gotoxy(67, 5);
    EXPECT_THROW(s.con.gets(buf, sizeof buf), InputEnded);
    EXPECT_EQ(row(d.lastText(), 5, 67, 80), k.row5) << k.name;
    EXPECT_EQ(row(d.lastText(), 6, 1, 4), k.row6) << k.name;
  }
}

TEST(Console, GetsTakesAtMost199Bytes) {
  std::vector<Key> keys(250, Key{'x', U'x'});
  keys.push_back({0, U'ア'});
  keys.push_back({patedit::keys::kEnter, 0});
  Headless d(keys);
  Screen s(d);
  char buf[200];
  ASSERT_TRUE(s.con.gets(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), std::string(199, 'x'));
}

// A screen whose graphics are colour 2 all over, and the frame compose makes of it
// with the text layer.
struct OverColourTwo {
  OverColourTwo() {
    int16_t gd = 0, gm = 0;
    s.gfx.initgraph(&gd, &gm, "");
    s.gfx.setfillstyle(1, 2);
    s.gfx.bar(0, 0, 639, 399);
  }
  std::vector<uint8_t> composed() const {
    std::vector<uint8_t> out(kScreenWidth * kScreenHeight);
    font::Glyphs glyphs;
    compose(s.gfx, s.text, glyphs, out.data());
    return out;
  }
  Headless d;
  Screen s{d};
};

TEST(Compose, TextIsWhiteOverTheGraphicsAndBlankCellsShowThrough) {
  OverColourTwo screen;
  screen.s.text.gotoxy(2, 1);
  screen.s.text.write("\\~A");
  const std::vector<uint8_t> out = screen.composed();
  // Column 1 is blank; columns 2-4 show the yen sign, the tilde and A.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(out[y * kScreenWidth + x], 2);
  int white = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 32; ++x) {
      const uint8_t p = out[y * kScreenWidth + x];
      ASSERT_TRUE(p == 2 || p == 15);
      white += p == 15;
    }
  }
  EXPECT_GT(white, 20);
  // Byte 5C shows as the yen sign.
  EXPECT_EQ(std::memcmp(font::kHalf[0x5C], "\0\0\0\0\x41\x22\x14\x08\x7f\x08\x7f\x08\x08\x08\0\0", 16), 0);
}

// While a line is typed, the cursor is the bottom two pixel rows of its cell, in white
// over whatever is below, and nothing else changes.
TEST(Compose, TextCursorIsTheBottomTwoRowsOfItsCell) {
  const struct {
    int col, row;
    bool shown;
  } cases[] = {{1, 1, true}, {67, 5, true}, {80, 25, true}, {40, 12, false}};
  for (const auto& k : cases) {
    OverColourTwo screen;
    screen.s.text.gotoxy(k.col, k.row);
    screen.s.text.showCursor(k.shown);
    const std::vector<uint8_t> out = screen.composed();
    const int left = (k.col - 1) * 8;
    const int top = (k.row - 1) * 16;
    int white = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool cursor = k.shown && x >= left && x < left + 8 && y >= top + 14 && y < top + 16;
        ASSERT_EQ(out[y * kScreenWidth + x], cursor ? 15 : 2)
            << "cursor at " << k.col << "," << k.row << ": pixel " << x << "," << y;
        white += cursor;
      }
    }
    EXPECT_EQ(white, k.shown ? 16 : 0);
  }
}

TEST(Font, ShiftJisAndUnicodeAgree) {
  EXPECT_EQ(font::sjisOf(U'A'), 'A');
  EXPECT_EQ(font::sjisOf(U'¥'), 0x5C);
  EXPECT_EQ(font::sjisOf(U'ｶ'), 0xB6);
  EXPECT_EQ(font::sjisOf(U'消'), 0x8FC1);
  EXPECT_EQ(font::sjisOf(U'\U0001F600'), -1);
  font::Glyphs glyphs;
  const uint8_t* kie = glyphs.full(0x8F, 0xC1);
  int bits = 0;
  for (int i = 0; i < 32; ++i) bits += kie[i] != 0;
  EXPECT_GT(bits, 10);
}

// Every character with a code reads back from it; the backslash byte shows the yen sign.
TEST(Font, CodesReadBackAsTheirCharacters) {
  int checked = 0;
  for (char32_t u = 1; u < 0x10000; ++u) {
    const int sjis = font::sjisOf(u);
    if (sjis < 0 || u == U'\\') continue;
    ASSERT_EQ(font::unicodeOf(sjis), u) << std::hex << "U+" << static_cast<uint32_t>(u);
    ++checked;
  }
  EXPECT_GT(checked, 7000);
  EXPECT_EQ(font::unicodeOf(0x5C), U'¥');
  EXPECT_EQ(font::unicodeOf(0xB6), U'ｶ');
  EXPECT_EQ(font::unicodeOf(0x81A9), U'←');
  EXPECT_EQ(font::unicodeOf(0x80), 0U);
  EXPECT_EQ(font::unicodeOf(0x817F), 0U);   // no trail byte 7F
  EXPECT_EQ(font::unicodeOf(0x4041), 0U);   // no lead byte 40
  EXPECT_EQ(font::unicodeOf(-1), 0U);
  EXPECT_EQ(font::unicodeOf(0x10000), 0U);
}

}  // namespace
}  // namespace patedit
