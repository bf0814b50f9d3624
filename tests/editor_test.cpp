// The editor through scripted keys: screen pixels, text cells and state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor_fixture.h"

namespace patedit::test {
namespace {

// Built from a list of codes because a code of 0 is itself a key here: keys({0, 77}) is two
// characters long, where a string made from a literal would stop at the 0.
std::string keys(std::initializer_list<char> codes) { return std::string(codes); }

TEST(StartUp, ShowsEmptyGridArrowPanelAndSwatch) {
  EditorRun r("");
  const Editor& e = r.editor;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(e.sx + e.sy + e.sxx + e.syy + e.color + e.style + e.allfill, 0);
  // Sixteen cells need seventeen lines each way, 24 pixels apart: the last vertical one stands at
  // 128 + 24 * 16 = 512, the last level one at 7 + 24 * 16 = 391. The pixels just outside must
  // stay black.
  for (int j = 0; j <= 16; ++j) {
    EXPECT_EQ(r.px(128, 7 + 24 * j), 15);
    EXPECT_EQ(r.px(512, 7 + 24 * j), 15);
    EXPECT_EQ(r.px(513, 7 + 24 * j), 0);
    EXPECT_EQ(r.px(127, 7 + 24 * j), 0);
    EXPECT_EQ(r.px(128 + 24 * j, 392), 15) << "vertical lines reach y 392";
    EXPECT_EQ(r.px(128 + 24 * j, 393), 0);
  }
  EXPECT_EQ(r.px(140, 392), 0) << "between the vertical lines y 392 is empty";
  EXPECT_TRUE(r.arrowIn(0, 0, 15));
  EXPECT_TRUE(r.cellShows(1, 0, 0, 0));
  // The swatch: an empty bar in a white outline.
  EXPECT_EQ(r.px(10, 200), 15);
  EXPECT_EQ(r.px(110, 300), 15);
  EXPECT_EQ(r.px(60, 250), 0);
  const struct {
    int row;
    const char* text;
  } panel[] = {{7, "  X   =  0"},       {8, "  Y   =  0"},        {9, "STYLE =  0"},
               {10, "COLOR =  0"},      {12, "HereCOLOR= 0"},     {13, "HereSTYLE= 0"},
               {15, "1~\\,Q~E"},        {16, "  = \xb6\xd7\xb0\x95\xcf\x8d\x58"},
               {17, "Z = \xbd\xc0\xb2\xd9\x95\xcf\x8d\x58"},
               {18, "R = \x8f\xc1\x82\xb5\xba\xde\xd1"},  {19, "D = \x92\x8a\x8f\x6f"},
               {20, "C = \xb5\xb0\xd9\xb8\xd8\xb1"},      {21, "F = \xb5\xb0\xd9\xcc\xa8\xd9"},
               {22, "S = SAVE"},        {23, "L = LOAD"}};
  // Each text must be followed by blanks up to column 80, so nothing longer is left behind it. "S
  // = SAVE" takes 8 of the 14 cells from column 67 and leaves 6 blank. Lengths count bytes, and
  // one byte fills one cell.
  for (const auto& p : panel) {
    const int n = static_cast<int>(std::strlen(p.text));
    EXPECT_EQ(r.text(67, p.row, n), p.text) << "row " << p.row;
    EXPECT_EQ(r.text(67 + n, p.row, 80 - 66 - n), std::string(80 - 66 - n, ' ')) << p.row;
  }
  EXPECT_EQ(r.text(67, 11, 14), std::string(14, ' '));
  EXPECT_EQ(r.text(67, 14, 14), std::string(14, ' '));
  EXPECT_EQ(r.text(1, 1, 66), std::string(66, ' '));
}

// The panel's numbers are written again only where they changed: at every wait of the
// main loop, the panel must read as a whole write of the editor's state would, after
// moves, paints, colours and styles, an all-fill, a name long enough to run over the
// panel and the message its load leaves.
TEST(StatusPanel, ReadsAsWrittenWholeAtEveryWait) {
  // This local string hides the keys() helper for the rest of the test.
  std::string keys = "5\r";
  keys += kRight;
  keys += "z\rd";
  keys += kDown;
  keys += "3fy";
  keys += kLeft;
  keys += "rly" + std::string(180, 'n') + "\r";  // NO FILE, over the panel's rows
  keys += kUp;
  keys += "e\r";
  keys += kRight;
  Headless display(Headless::keysOf(keys));
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  int checked = 0;
  // Must be set before main() runs, as it is called from inside the editor's waits for a key. It
  // holds references to the editor and the counter, and so reads the state as it is at that wait.
  display.onWait = [&](const Graphics&, const TextLayer& text) {
    // Rows and columns count from 1 and the cells lie 80 to a row, so row 7, column 67 starts at
    // offset 6 * 80 + 66 = 546.
    const auto row = [&](int r, int from, int n) {
      return std::string(reinterpret_cast<const char*>(text.cells()) + (r - 1) * 80 + from - 1,
                         static_cast<size_t>(n));
    };
    for (int r = 2; r <= 6; ++r) {
      // A failed load's NO FILE stays on screen while commands are read again, so those waits are
      // still checked. Any other text in rows 2 to 6 means a question or name line is open, and
      // that wait is passed over.
      if (row(r, 1, 80) != std::string(80, ' ') && row(r, 67, 7) != "NO FILE") return;  // a prompt
    }
    const struct {
      int row;
      const char* format;
      int value;
    } numbers[] = {{7, "  X   = %2d", editor.sx},
                   {8, "  Y   = %2d", editor.sy},
                   {9, "STYLE = %2d", editor.style},
                   {10, "COLOR = %2d", editor.color},
                   {12, "HereCOLOR=%2d", editor.pattern.place[editor.sx][editor.sy]},
                   {13, "HereSTYLE=%2d", editor.pattern.placestyle[editor.sx][editor.sy]}};
    for (const auto& n : numbers) {
      char want[32];
      std::snprintf(want, sizeof want, n.format, n.value);
      EXPECT_EQ(row(n.row, 67, static_cast<int>(std::strlen(want))), want)
          << "row " << n.row << " at wait " << display.waits();
    }
    EXPECT_EQ(row(23, 67, 8), "L = LOAD") << "at wait " << display.waits();
    EXPECT_EQ(text.wherey(), 23) << "the cursor as the whole panel leaves it";
    // The panel ends with "L = LOAD", 8 cells from column 67, which puts the cursor at 67 + 8 =
    // 75.
    EXPECT_EQ(text.wherex(), 75);
    ++checked;
  };
  EXPECT_EQ(editor.main(), 0);
  // Waits with an open prompt return early, so without this lower bound the test could pass having
  // compared nothing.
  EXPECT_GE(checked, 12);
}

TEST(StartUp, WithoutADisplayEndsWithStatus255) {
  Headless display({}, /*canOpen=*/false);
  // Takes the place of the terminal, so that the message can be read back byte for byte.
  std::FILE* out = std::tmpfile();
  Screen screen(display, out);
  Disk disk;
  Editor editor(screen, disk);
  EXPECT_EQ(editor.main(), 255);
  // The stream was just written, and C requires a repositioning before the same stream is read.
  std::rewind(out);
  char buf[128] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  EXPECT_EQ(std::string(buf, n),
            "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
  std::fclose(out);
}

// The first two numbers of a case are the cell reached, the last two the cell left by the last
// move that took effect. "MMP" goes (1, 0), (2, 0), (2, 1) and so leaves (2, 0) behind. A move
// against the edge changes neither pair.
TEST(Movement, KeysMoveWithinTheGridOnly) {
  const struct {
    std::string keys;
    int sx, sy, sxx, syy;
  } cases[] = {
      {keys({kRight}), 1, 0, 0, 0},
      {keys({kDown, kDown}), 0, 2, 0, 1},
      {"MMP", 2, 1, 2, 0},
      {"MMK", 1, 0, 2, 0},
      {"PPH", 0, 1, 0, 2},
      {keys({kRight, kRight, kLeft}), 1, 0, 2, 0},  // Backspace gives 8 as well
      {keys({kUp}), 0, 0, 0, 0},                  // against the edge: nothing
      {keys({kRight, kUp, kLeft, kLeft}), 0, 0, 1, 0},
      {std::string(20, 'M') + std::string(20, 'P'), 15, 15, 15, 14},
      {std::string(20, 'M') + "hpkm", 15, 0, 14, 0},  // lower case moves nothing
      {keys({0, 77}), 1, 0, 0, 0},                    // IBM PC cursor key: 0, then 77
  };
  for (const auto& k : cases) {
    EditorRun r(k.keys);
    EXPECT_EQ(r.editor.sx, k.sx) << k.keys;
    EXPECT_EQ(r.editor.sy, k.sy) << k.keys;
    EXPECT_EQ(r.editor.sxx, k.sxx) << k.keys;
    EXPECT_EQ(r.editor.syy, k.syy) << k.keys;
    EXPECT_TRUE(r.arrowIn(k.sx, k.sy, 15)) << k.keys;
  }
}

TEST(Movement, LeavingAnEmptyCellClearsOnlyTheArrow) {
  EditorRun r("PM");
  EXPECT_TRUE(r.cellShows(0, 0, 0, 0));
  EXPECT_TRUE(r.cellShows(0, 1, 0, 0));
  // The left edge of cell (0, 0), the corner where four cells meet and the line between (0, 0) and
  // (0, 1): rubbing out the arrow must leave them white.
  EXPECT_EQ(r.px(128, 20), 15);
  EXPECT_EQ(r.px(152, 31), 15);
  EXPECT_EQ(r.px(140, 31), 15);
  EXPECT_TRUE(r.arrowIn(1, 1, 15));
}

TEST(Movement, LeavingAPaintedCellRepaintsItWhole) {
  EditorRun r("3zz\rM");
  // The fill is given as style, then colour: two z make style 2, and the key 3 picks colour 2.
  EXPECT_TRUE(r.cellShows(0, 0, 2, 2));
  EXPECT_TRUE(r.arrowIn(1, 0, 15));
  // The cell's rectangle covers its grid lines.
  EXPECT_EQ(r.px(128, 8), 2);  // LINE_FILL row 0 is set
  // The pattern follows the screen's y modulo 8, not the cell's top: y 9 is pattern row 1, which
  // is set, and y 10 is row 2, which is clear. Column 152 is the line shared with the next cell,
  // and the repaint covers it too.
  EXPECT_EQ(r.px(152, 9), 2);
  EXPECT_EQ(r.px(152, 10), 0);
}

TEST(Keys, ColourKeysPickColours) {
  // A key's place in this string is its colour: 1 gives 0, 0 gives 9, - gives 10 and e gives 15.
  const std::string row = "1234567890-^\\qwe";
  for (size_t i = 0; i < row.size(); ++i) {
    // The e first sets colour 15, so that the key 1 has something to change; colour 0 is also the
    // starting value.
    EditorRun r(std::string("e") + row[i]);
    EXPECT_EQ(r.editor.color, static_cast<int>(i)) << row[i];
  }
  EditorRun upper("5QWECFSLZRD");
  EXPECT_EQ(upper.editor.color, 4) << "upper-case letters are no commands";
  EXPECT_EQ(upper.editor.style, 0);
  // Row 2 is where the questions appear, so blanks there show that none was opened.
  EXPECT_EQ(upper.text(67, 2, 14), std::string(14, ' '));
}

TEST(Keys, StyleCyclesAndEraserAndPickUp) {
  // Each z adds one. Styles run from 0 to 12, and the thirteenth press wraps to 0.
  EXPECT_EQ(EditorRun(std::string(12, 'z')).editor.style, 12);
  EXPECT_EQ(EditorRun(std::string(13, 'z')).editor.style, 0);
  EditorRun r("7zzzr");
  EXPECT_EQ(r.editor.color, 0);
  EXPECT_EQ(r.editor.style, 0);
  // Paints colour 6 in style 3, steps right, resets both choices, then steps back. The values d
  // brings back can therefore only come from the cell.
  EditorRun pick("7zzz\rM1rKd");
  EXPECT_EQ(pick.editor.color, 6);
  EXPECT_EQ(pick.editor.style, 3);
  // Nothing was painted here, so d takes the cell's zeros and has the same effect as r.
  EditorRun empty("7zzzd");
  EXPECT_EQ(empty.editor.color, 0);
  EXPECT_EQ(empty.editor.style, 0);
  EXPECT_EQ(empty.text(67, 9, 10), "STYLE =  0");
}

TEST(Paint, EnterPaintsTheCellAndKeepsTheArrowOnIt) {
  EditorRun r("MP5zzzzz\r");
  EXPECT_EQ(r.editor.pattern.place[1][1], 4);
  EXPECT_EQ(r.editor.pattern.placestyle[1][1], 5);
  EXPECT_TRUE(r.cellShows(1, 1, 5, 4));
  EXPECT_TRUE(r.arrowIn(1, 1, 15));
  EXPECT_EQ(r.text(67, 12, 12), "HereCOLOR= 4");
  EXPECT_EQ(r.text(67, 13, 12), "HereSTYLE= 5");
  EXPECT_TRUE(r.swatchShows(5, 4)) << "the swatch shows the same fill";
}

TEST(Paint, ArrowIsBlackOnlyOnSolid15And14) {
  const struct {
    const char* keys;
    int arrow;
  } cases[] = {{"ez\r", 0}, {"wz\r", 0}, {"ezz\r", 15}, {"qz\r", 15}, {"e\r", 15},
               {"ez\rMK", 0}};
  // The last case leaves the cell and comes back, so the arrow's colour must be right on arrival
  // as well as straight after painting.
  for (const auto& k : cases) {
    EditorRun r(k.keys);
    EXPECT_TRUE(r.arrowIn(0, 0, k.arrow)) << k.keys;
  }
}

TEST(Paint, EraserDrawsABarThatTakesTheGridLines) {
  EditorRun r("MP\r");
  // The bar includes both its ends: cell (1, 1) spans x 152 to 176 and y 31 to 55, so its left,
  // top and bottom lines all turn black.
  EXPECT_EQ(r.px(152, 40), 0);
  EXPECT_EQ(r.px(160, 31), 0);
  EXPECT_EQ(r.px(160, 55), 0);
  EXPECT_EQ(r.px(140, 31), 15) << "the neighbour's lines outside the rectangle stay";
  EXPECT_EQ(r.editor.pattern.place[1][1], 0);
}

TEST(Paint, StyleTwelveShowsTheFillLastAccepted) {
  // The swatch accepted style 11 in colour 2 last; style 12 is refused from then on.
  EditorRun r("3" + std::string(11, 'z') + "ze\r");
  // The pattern records what was chosen, not what is seen: style 12 and colour 15 are stored,
  // while the screen keeps style 11 in colour 2.
  EXPECT_EQ(r.editor.pattern.placestyle[0][0], 12);
  EXPECT_EQ(r.editor.pattern.place[0][0], 15);
  EXPECT_TRUE(r.cellShows(0, 0, 11, 2));
  EXPECT_TRUE(r.swatchShows(11, 2));
}

TEST(Prompt, AllClearAsksAndOnlyLowerCaseAnswers) {
  // None of the keys after c is an answer, so the input runs out with the question still open.
  EditorRun r("4zz\rMc" + keys({'Y', 'N', kEsc, kEnter, kUp, 'Q'}));
  EXPECT_EQ(r.text(67, 2, 11), "\x8f\xc1\x82\xb5\x82\xdc\x82\xb7\x82\xa9?");
  EXPECT_EQ(r.text(67, 3, 7), " Y / N ");
  EXPECT_EQ(r.editor.s, 'c');
  EXPECT_EQ(r.editor.YorN, 0);
  EXPECT_EQ(r.editor.pattern.place[0][0], 3) << "nothing happened while the prompt waited";
  EXPECT_EQ(r.editor.sx, 1);
}

TEST(Prompt, AllClearYesResetsButKeepsTheStyle) {
  EditorRun r("4zz\rMPPcy");
  EXPECT_EQ(r.editor.pattern.place[0][0], 0);
  EXPECT_EQ(r.editor.pattern.placestyle[0][0], 0);
  EXPECT_EQ(r.editor.color, 0);
  EXPECT_EQ(r.editor.style, 2);
  EXPECT_EQ(r.editor.sx + r.editor.sy + r.editor.sxx + r.editor.syy, 0);
  EXPECT_TRUE(r.cellShows(0, 0, 0, 0));
  // Painting cell (0, 0) had covered this piece of its left line, and y 10 falls on a clear row of
  // style 2. White here means the grid was drawn again.
  EXPECT_EQ(r.px(128, 10), 15);
  EXPECT_TRUE(r.arrowIn(0, 0, 15));
  EXPECT_EQ(r.text(67, 2, 11), std::string(11, ' '));
  EXPECT_EQ(r.text(67, 9, 10), "STYLE =  2");
}

TEST(Prompt, AllClearNoChangesOnlyTheText) {
  EditorRun r("4zz\rMcn");
  EXPECT_EQ(r.editor.pattern.place[0][0], 3);
  EXPECT_TRUE(r.cellShows(0, 0, 2, 3));
  EXPECT_EQ(r.text(67, 2, 11), std::string(11, ' '));
  EXPECT_EQ(r.text(67, 7, 10), "  X   =  1");
}

TEST(Prompt, AllFillPaintsEveryCellOverTheGridLines) {
  EditorRun r("MP6zf");
  EXPECT_EQ(r.text(67, 2, 14), "\x8c\xbb\x8d\xdd\x82\xcc\x83\x4a\x83\x89\x81\x5b\x82\xc6");
  EXPECT_EQ(r.text(67, 3, 10), "\x83\x58\x83\x5e\x83\x43\x83\x8b\x82\xc5");
  EXPECT_EQ(r.text(67, 4, 12), "\x93\x68\x82\xe8\x92\xd7\x82\xb5\x82\xdc\x82\xb7");
  EXPECT_EQ(r.text(67, 5, 6), "Y / N ");

  // A second run of the same keys, since answering wipes the question that the first run reads.
  EditorRun y("MP6zfy");
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) {
      ASSERT_EQ(y.editor.pattern.place[c][cc], 5);
      ASSERT_EQ(y.editor.pattern.placestyle[c][cc], 1);
    }
  for (int x = 128; x <= 512; ++x) {
    ASSERT_EQ(y.px(x, 7), 5);
    ASSERT_EQ(y.px(x, 391), 5);
  }
  EXPECT_EQ(y.px(152, 100), 5);
  // The lowest bars end at 31 + 24 * 15 = 391, one row above the end of the vertical lines.
  EXPECT_EQ(y.px(152, 392), 15) << "the ends of the vertical lines remain";
  EXPECT_EQ(y.px(140, 392), 0);
  EXPECT_TRUE(y.arrowIn(1, 1, 15));
  EXPECT_EQ(y.text(67, 2, 14), std::string(14, ' '));
}

// An all-fill in every style shows, outside the arrow's cell, the screen that every
// cell's bar drawn one after another shows, over cells painted before.
TEST(Prompt, AllFillShowsWhatEachCellsBarShows) {
  // Style 12 is left out because it is refused, and the fill accepted before it would show
  // instead.
  for (int style = 0; style < 12; ++style) {
    // Colour 3 on two cells, then colour 2 and the style over all from cell (1, 1).
    std::string keys = "4\r" + std::string(1, kRight) + "\r" + std::string(1, kDown) + "3";
    keys += std::string(static_cast<size_t>(style), 'z');
    keys += "fy";
    EditorRun run(keys);
    // The expected screen is drawn directly, without the editor, on a second display that must be
    // opened by initgraph first.
    Headless display;
    Graphics g(display);
    int16_t gd = 0;
    int16_t gm = 0;
    g.initgraph(&gd, &gm, "");
    g.setcolor(15);
    for (int j = 0; j <= 16; ++j) {
      g.line(128, 7 + 24 * j, 512, 7 + 24 * j);
      g.line(128 + 24 * j, 7, 128 + 24 * j, 392);
    }
    g.setfillstyle(style, 2);
    for (int c = 0; c < 16; ++c) {
      // Neighbouring bars overlap by one column or row: cell 0 ends at x 152, where cell 1 starts.
      for (int cc = 0; cc < 16; ++cc) g.bar(128 + 24 * c, 7 + 24 * cc, 152 + 24 * c, 31 + 24 * cc);
    }
    for (int y = 7; y <= 392; ++y) {
      for (int x = 128; x <= 512; ++x) {
        // The expected screen has no arrow, so the cell where the keys end, one right and one
        // down, cannot be compared.
        if (x >= 152 && x <= 176 && y >= 31 && y <= 55) continue;  // the arrow's cell (1, 1)
        ASSERT_EQ(run.px(x, y), g.pixel(x, y)) << "style " << style << " at " << x << "," << y;
      }
    }
  }
}

TEST(Prompt, AllFillWithTheEraserShowsTheEmptyPattern) {
  // With colour 0 and style 0 the all-fill ends in the empty grid, unlike a single erased cell,
  // which loses its lines. The final M moves the arrow off (1, 1) so that the cell beneath can be
  // checked.
  EditorRun r("3zz\rM\rPr" + std::string("fy") + "M");
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) ASSERT_EQ(r.editor.pattern.place[c][cc] | r.editor.pattern.placestyle[c][cc], 0);
  EXPECT_TRUE(r.cellShows(0, 0, 0, 0));
  EXPECT_TRUE(r.cellShows(1, 0, 0, 0));
  EXPECT_EQ(r.px(128, 20), 15) << "grid lines drawn again";
  EXPECT_EQ(r.px(152, 20), 15);
  EXPECT_TRUE(r.arrowIn(2, 1, 15));
  EXPECT_TRUE(r.cellShows(1, 1, 0, 0)) << "the arrow left no trace";
}

TEST(Prompt, AllFillNoChangesNothingButTheText) {
  EditorRun r("3z\rM5fn");
  EXPECT_EQ(r.editor.pattern.place[1][0], 0);
  EXPECT_TRUE(r.cellShows(0, 0, 1, 2));
  EXPECT_TRUE(r.arrowIn(1, 0, 15));
}

TEST(ShutDown, EscAndTheEndOfInputClearAndCloseAnywhere) {
  // Besides Esc, the input ends inside a question (c) and inside the name lines of a save (sy) and
  // a load (ly). No Enter follows, so no name is ever completed.
  for (const std::string& k : {keys({kEsc}), std::string("c"), std::string("sy"), std::string("ly")}) {
    EditorRun r(k + "MMMM");
    EXPECT_EQ(r.status, 0) << k;
    EXPECT_FALSE(r.display.opened()) << k;
  }
  EditorRun esc(keys({kEsc, 'M'}));
  EXPECT_EQ(esc.editor.sx, 0) << "nothing is read after Esc";
}

}  // namespace
}  // namespace patedit::test
