// What the editor adds to the described keys, on the headless screen: undo and redo,
// the pattern's moves, the mouse, the tiles view and the unsaved mark; none of it inside
// a prompt or the name line, and the described keys as they were.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "input_script.h"
#include "grid_geometry.h"
#include "pattern_picture.h"
#include "png_export.h"
#include "scratch_test.h"
#include "test_files.h"
#include "transforms.h"

namespace patedit::test {
namespace {

using A = Addition;
using K = Pointer::Kind;
using T = PointerTool;

TEST(Undo, GivesBackEachStepAndRedoTakesItAgain) {
  // Colour 3 (key 4), Enter on (0,0), right, Enter on (1,0).
  const Pattern one = with({{0, 0}}, 3, 0);
  const Pattern two = with({{0, 0}, {1, 0}}, 3, 0);
  EditorRun undone(keys("4\r" "\x0c" "\r").add(A::Undo, 26).keys);
  EXPECT_EQ(undone.editor.pattern, one);
  EXPECT_EQ(undone.editor.sx, 1) << "the cursor stays";
  EXPECT_EQ(undone.editor.color, 3) << "the colour stays";
  expectDrawnAsLoaded(undone, "after an undo");

  EditorRun twice(keys("4\r" "\x0c" "\r").add(A::Undo, 26).add(A::Undo, 26).add(A::Undo, 26).keys);
  EXPECT_EQ(twice.editor.pattern, Pattern{}) << "an undo with nothing to undo does nothing";
  expectDrawnAsLoaded(twice, "back at the start");

  for (const A redo : {A::Redo}) {
    EditorRun again(keys("4\r" "\x0c" "\r").add(A::Undo, 26).add(A::Undo, 26).add(redo, 25).keys);
    EXPECT_EQ(again.editor.pattern, one);
    expectDrawnAsLoaded(again, "after a redo");
  }
  // A new step after an undo drops what could be redone.
  EditorRun dropped(keys("4\r" "\x0c" "\r").add(A::Undo, 26).type("\x0c\r").add(A::Redo, 26).keys);
  EXPECT_EQ(dropped.editor.pattern, with({{0, 0}, {2, 0}}, 3, 0));
  EditorRun redone(keys("4\r" "\x0c" "\r").add(A::Undo, 26).add(A::Redo, 26).keys);
  EXPECT_EQ(redone.editor.pattern, two);
}

TEST(Undo, TakesBackWholePatternCommandsAndNothingElse) {
  // An all-fill in colour 5 style 1 over one painted cell: one step.
  EditorRun fill(keys("2\r" "6z" "fy").add(A::Undo).keys);
  EXPECT_EQ(fill.editor.pattern, with({{0, 0}}, 1, 0));
  EXPECT_EQ(fill.editor.style, 1);
  expectDrawnAsLoaded(fill, "after undoing an all-fill");
  // An all-clear: the cursor and colour stay where the reset sequence put them.
  EditorRun clear(keys("2z" "\x0a\x0a\r" "cy").add(A::Undo).keys);
  EXPECT_EQ(clear.editor.pattern, with({{0, 2}}, 1, 1));
  EXPECT_EQ(clear.editor.sy, 0);
  EXPECT_EQ(clear.editor.color, 0);
  expectDrawnAsLoaded(clear, "after undoing an all-clear");
  // Keys that change no cell make no step: the undo takes back the Enter before them.
  EditorRun moves(keys("2\r" "\x0c\x0a" "z5rd" "fn" "cn" "\x0b\x08" "\r").add(A::Undo).keys);
  EXPECT_EQ(moves.editor.pattern, with({{0, 0}}, 1, 0)) << "painting a cell as it was is no step";
}

class UndoFiles : public ScratchTest {};

TEST_F(UndoFiles, ALoadIsAStepAndCtrlZAtTheNameLineKeepsItsMeaning) {
  std::string good = "16 ";
  for (int i = 0; i < 256; ++i) good += "7 1 ";
  ASSERT_TRUE(writeFile(path("good.pat"), good));
  const Pattern loaded = [] {
    Pattern p;
    for (auto& column : p.place) for (auto& v : column) v = 7;
    for (auto& column : p.placestyle) for (auto& v : column) v = 1;
    return p;
  }();
  EditorRun undoLoad(keys("2\rly" + path("good.pat") + "\r").add(A::Undo).keys);
  EXPECT_EQ(undoLoad.editor.pattern, with({{0, 0}}, 1, 0));
  expectDrawnAsLoaded(undoLoad, "after undoing a load");
  // Saved with Ctrl+Z at the empty name line: the name used before, nothing undone.
  EditorRun save(keys("ly" + path("good.pat") + "\r" "\r" "sy").add(A::Undo, 26).keys);
  Pattern painted = loaded;
  painted.place[0][0] = 0;
  painted.placestyle[0][0] = 0;
  EXPECT_EQ(save.editor.pattern, painted);
  EXPECT_EQ(readFile(path("good.pat")), writePattern(painted));
}

TEST(Additions, DoNothingInAPromptOrAtTheNameLine) {
  // At the all-fill prompt every addition, and the mouse, is ignored; then n.
  Script prompt = keys("2\r" "f");
  for (const A a : {A::Undo, A::Redo, A::Tiles, A::ShiftRight, A::FlipLeftRight,
                    A::FlipTopBottom, A::RotateClockwise, A::RotateAnticlockwise,
                    A::PatternPicture}) {
    prompt.add(a);
  }
  prompt.click(5, 5).click(6, 6, T::Pick).type("n");
  EditorRun r(prompt.keys);
  EXPECT_EQ(r.editor.pattern, with({{0, 0}}, 1, 0));
  EXPECT_EQ(r.editor.sx + r.editor.sy, 0);
  EXPECT_FALSE(r.display.tilesShown());
  EXPECT_TRUE(r.display.pictures().empty()) << "no picture is written from a prompt";
  EXPECT_EQ(r.text(67, 2, 14), std::string(14, ' ')) << "the prompt was answered";
  // At the name line too: F3, Shift+F12 and a click type nothing; the name typed stays whole.
  Script line = keys("2\r" "ly");
  line.add(A::FlipLeftRight).add(A::PatternPicture).click(3, 3).type("x");
  EditorRun named(line.keys);
  EXPECT_EQ(named.text(67, 5, 1), "x");
  EXPECT_EQ(named.editor.pattern, with({{0, 0}}, 1, 0));
  EXPECT_EQ(named.editor.sx, 0);
  EXPECT_TRUE(named.display.pictures().empty()) << "no picture is written from the name line";
}

// Shift+F12 hands the frontend the pattern drawn as patedit-png draws it by default,
// 8 pixels a cell; the screen, the pattern and the unsaved mark stay as they were.
TEST(Picture, ShiftF12GivesThePatternAsTheExportDrawsIt) {
  Script s = keys("5\r" "\x0c" "zz\r" "\x0c" "zzzzzzzzzzzz\r");  // a style 12 cell too
  EditorRun before(s.keys);
  s.add(A::PatternPicture);
  EditorRun r(s.keys);
  ASSERT_EQ(r.display.pictures().size(), 1u);
  const IndexedImage& picture = r.display.pictures()[0];
  const IndexedImage expected = renderCells(r.editor.pattern, kDefaultCell);
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(picture.height, 128);
  EXPECT_EQ(picture.pixels, expected.pixels);
  EXPECT_EQ(r.display.frame(), before.display.frame()) << "the screen is as it was";
  EXPECT_EQ(r.editor.pattern, before.editor.pattern);
  EXPECT_TRUE(r.display.notes().empty());
  // Each press is one picture, of the pattern as it then is.
  s.type("\x0c\r").add(A::PatternPicture);
  EditorRun twice(s.keys);
  ASSERT_EQ(twice.display.pictures().size(), 2u);
  EXPECT_EQ(twice.display.pictures()[1].pixels, renderCells(twice.editor.pattern, kDefaultCell).pixels);
  EXPECT_NE(twice.display.pictures()[1].pixels, twice.display.pictures()[0].pixels);
}

TEST(Moves, EachIsOneStepAndTheCursorStays) {
  const struct {
    A addition;
    int code;  // what the key gives the prompts and the name line
    Pattern (*move)(const Pattern&);
  } cases[] = {
      {A::ShiftRight, keys::kRight, [](const Pattern& p) { return shifted(p, 1, 0); }},
      {A::ShiftLeft, keys::kLeft, [](const Pattern& p) { return shifted(p, -1, 0); }},
      {A::ShiftDown, keys::kDown, [](const Pattern& p) { return shifted(p, 0, 1); }},
      {A::ShiftUp, keys::kUp, [](const Pattern& p) { return shifted(p, 0, -1); }},
      {A::FlipLeftRight, 0, flippedLeftRight},
      {A::FlipTopBottom, 0, flippedTopBottom},
      {A::RotateClockwise, 0, rotatedClockwise},
      {A::RotateAnticlockwise, 0, rotatedAnticlockwise},
  };
  // Three cells of different looks, among them a hatched one, cursor on (2, 1).
  const Script start = keys("6\r" "\x0c" "zzzz\r" "\x0a\x0c" "w3\r");
  EditorRun before(start.keys);
  const Pattern original = before.editor.pattern;
  for (const auto& m : cases) {
    Script s = start;
    s.add(m.addition, m.code);
    EditorRun r(s.keys);
    EXPECT_EQ(r.editor.pattern, m.move(original)) << static_cast<int>(m.addition);
    EXPECT_EQ(r.editor.sx, 2);
    EXPECT_EQ(r.editor.sy, 1);
    expectDrawnAsLoaded(r, "after a move");
    s.add(A::Undo);
    EditorRun undone(s.keys);
    EXPECT_EQ(undone.editor.pattern, original) << "one undo takes it back";
  }
  // Ctrl+H moves the cursor as it always did.
  EditorRun ctrlH(keys("\x0c\x0c" "\x08").keys);
  EXPECT_EQ(ctrlH.editor.sx, 1);
}

TEST(Mouse, APressMovesThereAndPaintsAsEnter) {
  EditorRun r(keys("5").click(3, 2).keys);
  EXPECT_EQ(r.editor.pattern, with({{3, 2}}, 4, 0));
  EXPECT_EQ(r.editor.sx, 3);
  EXPECT_EQ(r.editor.sy, 2);
  EXPECT_EQ(r.editor.sxx, 0) << "the cell left is the previous cell";
  EXPECT_TRUE(r.cellShows(3, 2, 0, 4));
  EXPECT_TRUE(r.arrowIn(3, 2, 15));
  // The same picture as the keys that do the same.
  EditorRun k(keys("5" "\x0c\x0c\x0c\x0a\x0a" "\r").keys);
  EXPECT_EQ(r.display.frame(), k.display.frame());
}

TEST(Mouse, ADragPaintsEachCellEnteredAndIsOneStep) {
  // From the middle of (1, 1) straight right past (4, 1), then down into (4, 3), in two
  // moves: every cell on the way is painted, in order, so the arrow ends on (4, 3)
  // having left (4, 2).
  const CellRect a = cellRect(1, 1);
  const CellRect b = cellRect(4, 1);
  const CellRect c = cellRect(4, 3);
  Script s = keys("6");
  s.point(K::Press, a.left + 5, a.top + 5)
      .point(K::Drag, b.left + 5, b.top + 5)
      .point(K::Drag, c.left + 5, c.top + 20)
      .point(K::Release, c.left + 5, c.top + 20);
  EditorRun r(s.keys);
  EXPECT_EQ(r.editor.pattern, with({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}, 5, 0));
  EXPECT_EQ(r.editor.sx, 4);
  EXPECT_EQ(r.editor.sy, 3);
  EXPECT_EQ(r.editor.syy, 2);
  s.add(A::Undo);
  EditorRun undone(s.keys);
  EXPECT_EQ(undone.editor.pattern, Pattern{}) << "press to release is one step";
  // Leaving the grid and coming back paints again where it comes back.
  Script out = keys("6");
  out.point(K::Press, a.left + 5, a.top + 5)
      .point(K::Drag, 20, a.top + 5)
      .point(K::Drag, 20, c.top + 5)
      .point(K::Drag, cellRect(0, 3).left + 5, c.top + 5)
      .point(K::Release, cellRect(0, 3).left + 5, c.top + 5);
  EditorRun back(out.keys);
  EXPECT_EQ(back.editor.pattern, with({{1, 1}, {0, 1}, {0, 3}}, 5, 0));
  // A release on another cell with no drag before it: the stroke still goes there.
  Script released = keys("6");
  released.point(K::Press, a.left + 5, a.top + 5)
      .point(K::Release, cellRect(3, 1).left + 5, a.top + 5);
  EditorRun across(released.keys);
  EXPECT_EQ(across.editor.pattern, with({{1, 1}, {2, 1}, {3, 1}}, 5, 0));
  EXPECT_EQ(across.editor.sx, 3);
}

TEST(Mouse, TheSecondaryButtonPicksUpAndTheRestDoesNothing) {
  EditorRun r(keys("8zz" "\x0c\x0c\r" "r").click(2, 0, T::Pick).keys);
  EXPECT_EQ(r.editor.color, 7);
  EXPECT_EQ(r.editor.style, 2);
  EXPECT_EQ(r.editor.pattern, with({{2, 0}}, 7, 2)) << "picking up paints nothing";
  // Outside the grid, on the pixel below the last row's line, and drags or releases
  // without a press on a cell: nothing.
  Script nothing = keys("5");
  nothing.point(K::Press, 60, 250).point(K::Drag, 200, 100).point(K::Release, 200, 100);
  nothing.point(K::Press, 140, kGridLineBottom).point(K::Release, 140, kGridLineBottom);
  nothing.point(K::Drag, 300, 200).point(K::Release, 300, 200);
  nothing.point(K::Press, -1, -1).point(K::Press, 640, 400);
  EditorRun none(nothing.keys);
  EXPECT_EQ(none.editor.pattern, Pattern{});
  EXPECT_EQ(none.editor.sx + none.editor.sy, 0);
  EditorRun plain(keys("5").keys);
  EXPECT_EQ(none.display.frame(), plain.display.frame());
}

TEST(Tiles, F2ShowsTheTileAsTheExportDrawsItWhenThePatternChanges) {
  EditorRun hidden(keys("5\r").keys);
  EXPECT_EQ(hidden.display.tilesDrawn(), 0) << "no tile is drawn while the view is hidden";
  Script s = keys("5\r");
  s.add(A::Tiles).type("\x0c\x0c\x0c").type("zz\r");
  EditorRun r(s.keys);
  ASSERT_TRUE(r.display.tilesShown());
  EXPECT_EQ(r.display.tilesDrawn(), 2) << "once shown, then once for the Enter; no move draws";
  const IndexedImage expected = renderCells(r.editor.pattern, 8);
  EXPECT_EQ(r.display.tile().pixels, expected.pixels);
  EXPECT_EQ(r.display.tile().width, 128);
  s.add(A::Tiles);
  EditorRun off(s.keys);
  EXPECT_FALSE(off.display.tilesShown());
}

TEST(Tiles, KeptUpToDateCellByCellEqualTheExportsPicture) {
  // Seeded keys that paint, fill, move and turn, styles 12 among them (their look
  // depends on the cells before them); the tile is checked at every wait.
  std::mt19937 random(18);
  const std::string typing = "\x0c\x0a\x08\x0b\r\rzzz1234qwe";
  Script s;
  s.add(A::Tiles);
  for (int i = 0; i < 600; ++i) {
    const unsigned pick = random() % 40;
    if (pick == 0) {
      s.add(A::RotateClockwise);
    } else if (pick == 1) {
      s.add(A::ShiftRight, keys::kRight);
    } else if (pick == 2) {
      s.add(A::Undo, keys::kCtrlZ);
    } else if (pick == 3) {
      s.type("fy");
    } else {
      s.type(std::string(1, typing[random() % typing.size()]));
    }
  }
  Headless display(s.keys);
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  int checked = 0;
  display.onWait = [&](const Graphics&, const TextLayer&) {
    if (!display.tilesShown()) return;
    ASSERT_EQ(display.tile().pixels, renderCells(editor.pattern, 8).pixels) << "wait " << checked;
    ++checked;
  };
  editor.main();
  EXPECT_GT(checked, 500);
}

// A headless screen that keeps every file status it is told.
class StatusDisplay : public Headless {
 public:
  using Headless::Headless;
  void showFileStatus(const FileStatus& status) override { told.push_back(status); }
  std::vector<FileStatus> told;
};

class Unsaved : public ScratchTest {
 protected:
  std::vector<FileStatus> toldAfter(const std::vector<Key>& keys) {
    StatusDisplay display(keys);
    Screen screen(display);
    Disk disk;
    Editor editor(screen, disk);
    editor.main();
    return display.told;
  }
};

TEST_F(Unsaved, TheMarkFollowsThePatternAgainstTheLastSave) {
  const std::string a = path("a.pat");
  using V = std::vector<FileStatus>;
  EXPECT_EQ(toldAfter(keys("5\r").add(A::Undo).keys), (V{{"", true}, {"", false}}));
  EXPECT_EQ(toldAfter(keys("5\rsy" + a + "\r" "\x0c\r").add(A::Undo).keys),
            (V{{"", true}, {a, false}, {a, true}, {a, false}}));
  // Undone past the save, the pattern differs from the file again.
  EXPECT_EQ(toldAfter(keys("5\rsy" + a + "\r").add(A::Undo).keys),
            (V{{"", true}, {a, false}, {a, true}}));
  // Moves that change nothing (an empty pattern) set no mark.
  EXPECT_EQ(toldAfter(keys().add(A::RotateClockwise).add(A::ShiftLeft, keys::kLeft).keys), V{});
}

}  // namespace
}  // namespace patedit::test
