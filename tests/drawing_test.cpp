// The drawing tools through the editor on the headless screen: their keys, the mark,
// mirror and wrap, the half-tile shifts and the pointer's shapes, each change one step
// drawn as a load draws the grid; none of it in a prompt or at the name line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "grid_geometry.h"
#include "input_script.h"
#include "tools.h"
#include "transforms.h"

namespace patedit::test {
namespace {

using A = Addition;
using K = Pointer::Kind;
using T = PointerTool;

// Plays scripts of keys and pointer events through a whole editor on the headless screen, and
// compares the pattern, the arrow, the modes and the pixels with what is wanted. Each run has an
// editor of its own that starts on an empty grid, so a script must first paint whatever it needs.
// at() chooses the colour and style and moves the arrow, and the tool's keys follow. Table cases
// that go through check() are played twice, the second time with an undo at the end, to show that
// the change was a single step.
constexpr char kCtrlC[] = "\x03";
// A control key's code is its letter's place in the alphabet: X is the 24th letter, hence 0x18, as
// C is 3 and V is 22, or 0x16.
constexpr char kCtrlX[] = "\x18";
constexpr char kCtrlV[] = "\x16";

// Colour 5 (key 6) in style 2 (zz), then the arrow to (col, row) from (0, 0).
std::string at(int col, int row) {
  // The moves and the zz are relative: the arrow must stand at (0, 0) and the style at 0
  // beforehand, or the script ends on another cell or in another style.
  return "6zz" + std::string(static_cast<size_t>(col), kRight) +
         std::string(static_cast<size_t>(row), kDown);
}

// Cells in colour 5, style 2.
Pattern fives(std::initializer_list<GridCell> cells) { return with(cells, 5, 2); }

// A line of cells of colour 5, style 2 from one cell to another.
Pattern fiveLine(GridCell from, GridCell to, bool wrap = false) {
  return painted(Pattern{}, lineCells(from, to, wrap), {5, 2}, Mirror::Off);
}

// The corners go through spanBetween, so with wrap the rectangle may run across the edges: (1,1)
// to (14,14) covers columns and rows 14, 15, 0 and 1, 16 cells in place of 196.
Pattern fiveRectangle(GridCell a, GridCell b, bool filled, bool wrap = false) {
  return painted(Pattern{}, rectangleCells(spanBetween(a, b, wrap), filled), {5, 2}, Mirror::Off);
}

// A column of colour 3 at column 8, style 1, as a wall for the bucket.
std::string wall() {
  // Key 4 gives colour 3, as key 6 gives colour 5: the colour is one less than the digit.
  std::string s = "4z" + std::string(8, kRight);
  // The last row gets no step down, so 16 cells are painted with 15 moves, and the 15 moves up
  // below lead back to row 0.
  for (int r = 0; r < 16; ++r) s += std::string("\r") + (r < 15 ? std::string(1, kDown) : "");
  // Takes the arrow back to (0, 0) and, with r, the style back to 0, because at() is added after
  // this and counts from there. From style 1 its zz would end at 3, not 2.
  return s + std::string(15, kUp) + std::string(8, kLeft) + "r";
}

Pattern wallPattern() {
  Pattern p;
  for (int r = 0; r < 16; ++r) {
    p.place[8][r] = 3;
    p.placestyle[8][r] = 1;
  }
  return p;
}

// A pattern to undo back to after each case, and where its keys left the arrow.
struct ToolCase {
  const char* name;
  Script script;
  Pattern want;
  GridCell arrow;
};

// Checks a case's pattern and arrow, and then its screen, since the pattern can be right while the
// pixels drawn for it are not. `before` is what a single undo must give: for a script that paints
// first and then uses a tool, the grid as it was just before the tool.
void check(const ToolCase& c, const Pattern& before) {
  EditorRun r(c.script.keys);
  EXPECT_EQ(r.editor.pattern, c.want) << c.name;
  EXPECT_EQ((GridCell{int{r.editor.sx}, int{r.editor.sy}}), c.arrow) << c.name;
  expectDrawnAsLoaded(r, c.name);
  Script undone = c.script;
  undone.add(A::Undo, keys::kCtrlZ);
  // The whole script is played again in a new editor with the undo added, as the first run has
  // already ended.
  EditorRun u(undone.keys);
  EXPECT_EQ(u.editor.pattern, before) << c.name << ": one undo takes it back";
}

// The count must not be negative: cast to size_t, -1 becomes a huge length and the string's
// constructor throws.
std::string right(int n) { return std::string(static_cast<size_t>(n), kRight); }
std::string left(int n) { return std::string(static_cast<size_t>(n), kLeft); }
std::string down(int n) { return std::string(static_cast<size_t>(n), kDown); }
std::string up(int n) { return std::string(static_cast<size_t>(n), kUp); }

// A span is given as column, row, width and height, so this one covers all 256 cells.
Pattern everywhere() { return painted({}, rectangleCells({0, 0, 16, 16}, true), {5, 2}, Mirror::Off); }

TEST(ToolKeys, EachPaintsItsCellsAsOneStepDrawnAsALoad) {
  // The wall stands in column 8, so a fill from the left without wrap takes columns 0 to 7 and
  // stops there.
  Pattern wallAndLeft = wallPattern();
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 16; ++r) wallAndLeft.place[c][r] = 5, wallAndLeft.placestyle[c][r] = 2;
  // With wrap the fill also leaves column 0 for column 15 and comes to the wall from the other
  // side, so columns 9 to 15 are added and only column 8 keeps colour 3.
  Pattern wallAndAll = wallAndLeft;
  for (int c = 9; c < 16; ++c)
    for (int r = 0; r < 16; ++r) wallAndAll.place[c][r] = 5, wallAndAll.placestyle[c][r] = 2;
  const Pattern wall8 = wallPattern();
  // With wrap a line takes the shorter way: column 1 to 14 is 13 steps across but 3 round the
  // edge, so four cells. Mirror sends column c to 15 - c, so filling columns 0 to 7 also paints 8
  // to 15, the wall included. A half-tile shift moves by 8 modulo 16: row 3 goes up to 11, row 9
  // down to 1, and the arrow stays where it was.
  const struct {
    ToolCase c;
    Pattern before;
  } cases[] = {
      {{"b on the empty pattern", keys(at(3, 3) + "b"), everywhere(), {3, 3}}, {}},
      {{"b left of a wall", keys(wall() + at(0, 2) + "b"), wallAndLeft, {0, 2}}, wall8},
      {{"b round a wall with wrap", keys(wall() + at(0, 2)).add(A::WrapMode).type("b"), wallAndAll,
        {0, 2}},
       wall8},
      {{"b on the wall", keys(wall() + at(8, 5) + "b"),
        painted({}, rectangleCells({8, 0, 1, 16}, true), {5, 2}, Mirror::Off), {8, 5}},
       wall8},
      {{"o from the mark", keys(at(1, 1) + "m" + right(9) + down(3) + "o"), fiveLine({1, 1}, {10, 4}),
        {10, 4}},
       {}},
      {{"o the diagonal, 16 cells", keys(at(0, 0) + "m" + right(15) + down(15) + "o"),
        fiveLine({0, 0}, {15, 15}), {15, 15}},
       {}},
      {{"o with wrap the shorter way", keys(at(1, 2) + "m" + right(13)).add(A::WrapMode).type("o"),
        fives({{14, 2}, {15, 2}, {0, 2}, {1, 2}}), {14, 2}},
       {}},
      {{"u", keys(at(2, 3) + "m" + right(3) + down(4) + "u"), fiveRectangle({2, 3}, {5, 7}, false),
        {5, 7}},
       {}},
      {{"U from the other corner", keys(at(5, 7) + "m" + left(3) + up(4) + "U"),
        fiveRectangle({2, 3}, {5, 7}, true), {2, 3}},
       {}},
      {{"U with wrap round both edges", keys(at(1, 1) + "m" + right(13) + down(14)).add(A::WrapMode).type("U"),
        fives({{14, 15}, {15, 15}, {0, 15}, {1, 15}, {14, 0}, {15, 0}, {0, 0}, {1, 0},
               {14, 1}, {15, 1}, {0, 1}, {1, 1}}),
        {14, 15}},
       {}},
      {{"b with mirror left-right, the wall its image", keys(wall() + at(0, 2)).add(A::MirrorMode).type("b"), everywhere(),
        {0, 2}},
       wall8},
      {{"o with mirror both ways", keys(at(0, 0) + "m" + right(3)).add(A::MirrorMode).add(A::MirrorMode).add(A::MirrorMode).type("o"),
        fives({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {15, 0}, {14, 0}, {13, 0}, {12, 0},
               {0, 15}, {1, 15}, {2, 15}, {3, 15}, {15, 15}, {14, 15}, {13, 15}, {12, 15}}),
        {3, 0}},
       {}},
      {{"Ctrl+Shift+Right half a tile", keys(at(2, 3) + "\r").add(A::HalfShiftRight, keys::kRight),
        fives({{10, 3}}), {2, 3}},
       fives({{2, 3}})},
      {{"Ctrl+Shift+Up half a tile", keys(at(2, 3) + "\r").add(A::HalfShiftUp, keys::kUp),
        fives({{2, 11}}), {2, 3}},
       fives({{2, 3}})},
      {{"Ctrl+Shift+Left from column 1", keys(at(1, 3) + "\r").add(A::HalfShiftLeft, keys::kLeft),
        fives({{9, 3}}), {1, 3}},
       fives({{1, 3}})},
      {{"Ctrl+Shift+Down", keys(at(1, 9) + "\r").add(A::HalfShiftDown, keys::kDown),
        fives({{1, 1}}), {1, 9}},
       fives({{1, 9}})},
  };
  for (const auto& k : cases) check(k.c, k.before);
}

// Compares whole frames as well as patterns, so that a key which left something on the screen
// without painting would be noticed.
TEST(ToolKeys, WithoutAMarkTheMarkKeysDoNothing) {
  for (const char* key : {"o", "u", "U"}) {
    EditorRun r(keys(at(4, 4) + key).keys);
    EXPECT_EQ(r.editor.pattern, Pattern{}) << key;
    EditorRun plain(keys(at(4, 4)).keys);
    EXPECT_EQ(r.display.frame(), plain.display.frame()) << key << ": the screen is as before";
  }
  // Each of o, u and U removes the mark: a second one does nothing.
  EditorRun twice(keys(at(1, 1) + "m" + right(2) + "o" + down(2) + "u").keys);
  EXPECT_EQ(twice.editor.pattern, fiveLine({1, 1}, {3, 1}));
}

// The styles run from 0 to 12 and a steps down through them, so from 0 it goes to 12 and thirteen
// presses make a full turn. az shows that z crosses the same join the other way.
TEST(ToolKeys, ThePreviousStyleGoesBackRoundTheCycle) {
  const struct {
    const char* keys;
    int style;
  } cases[] = {{"a", 12}, {"aa", 11}, {"zza", 1}, {"za", 0}, {"aaaaaaaaaaaaa", 0}, {"az", 0}};
  for (const auto& c : cases) {
    EditorRun r(c.keys);
    EXPECT_EQ(r.editor.style, c.style) << c.keys;
  }
}

TEST(ToolKeys, CopyCutAndPasteAtTheArrowClippedOrWrapped) {
  // Three cells in a row at (1,1)-(3,1), colours 5, 3 and 7 in style 2, the arrow on
  // the last.
  const std::string three = "6zz" + right(1) + down(1) + "\r" + right(1) + "4\r" + right(1) + "8\r";
  Pattern row3;
  row3.place[1][1] = 5, row3.placestyle[1][1] = 2;
  row3.place[2][1] = 3, row3.placestyle[2][1] = 2;
  row3.place[3][1] = 7, row3.placestyle[3][1] = 2;
  EditorRun start(three);
  ASSERT_EQ(start.editor.pattern, row3);
  // The arrow at (3,1): mark, back to (1,1), copy; paste at (6,4).
  const std::string copy = three + "m" + left(2) + kCtrlC;
  Pattern pastedInside = row3;
  pastedInside.place[6][4] = 5, pastedInside.placestyle[6][4] = 2;
  pastedInside.place[7][4] = 3, pastedInside.placestyle[7][4] = 2;
  pastedInside.place[8][4] = 7, pastedInside.placestyle[8][4] = 2;
  // Pasted at column 14, the three cells would need columns 14, 15 and 16. The third is dropped
  // here; with wrap it goes to column 0, as in the pattern after this one.
  Pattern clipped = row3;
  clipped.place[14][4] = 5, clipped.placestyle[14][4] = 2;
  clipped.place[15][4] = 3, clipped.placestyle[15][4] = 2;
  Pattern wrapped = clipped;
  wrapped.place[0][4] = 7, wrapped.placestyle[0][4] = 2;
  // The row was cut, so only the pasted cells are left. The undo of the paste then gives an empty
  // grid, not the row, because the cut before it was another step.
  Pattern cut;
  cut.place[6][4] = 5, cut.placestyle[6][4] = 2;
  cut.place[7][4] = 3, cut.placestyle[7][4] = 2;
  cut.place[8][4] = 7, cut.placestyle[8][4] = 2;
  Pattern one = row3;
  one.place[2][1] = 7, one.placestyle[2][1] = 2;  // the arrow's cell (3,1) copied alone
  // Wrap is switched on only after the copy, just before the paste: it decides where the cells
  // land, not what was taken.
  const struct {
    ToolCase c;
    Pattern before;
  } cases[] = {
      {{"Ctrl+C then Ctrl+V", keys(copy + right(5) + down(3) + kCtrlV), pastedInside, {6, 4}}, row3},
      {{"pasted past the edge", keys(copy + right(13) + down(3) + kCtrlV), clipped, {14, 4}}, row3},
      {{"pasted round the edge with wrap", keys(copy + right(13) + down(3)).add(A::WrapMode).type(kCtrlV),
        wrapped, {14, 4}},
       row3},
      {{"Ctrl+X clears what it takes", keys(three + "m" + left(2) + kCtrlX + right(5) + down(3) + kCtrlV),
        cut, {6, 4}},
       Pattern{}},
      {{"without a mark the arrow's cell", keys(three + kCtrlC + left(1) + kCtrlV), one, {2, 1}}, row3},
  };
  for (const auto& k : cases) check(k.c, k.before);
  // Ctrl+X is a step of its own, and Ctrl+C none; a paste before any copy does nothing.
  EditorRun x(keys(three + "m" + left(2) + kCtrlX).add(A::Undo, keys::kCtrlZ).keys);
  EXPECT_EQ(x.editor.pattern, row3);
  EditorRun c(keys(three + "m" + left(2) + kCtrlC).add(A::Undo, keys::kCtrlZ).keys);
  Pattern beforeLast = row3;
  // The last paint was colour 7 on (3,1). Undoing it clears both colour and style, as the cell had
  // neither before.
  beforeLast.place[3][1] = 0, beforeLast.placestyle[3][1] = 0;
  EXPECT_EQ(c.editor.pattern, beforeLast) << "the undo takes back the last paint, not the copy";
  EditorRun none(keys(at(2, 2) + kCtrlV).keys);
  EXPECT_EQ(none.editor.pattern, Pattern{});
  // Mirror left-right puts the paste's images too, its own cells first.
  check({"pasted with mirror", keys(copy + right(5) + down(3)).add(A::MirrorMode).type(kCtrlV), [&] {
           Pattern p = row3;
           // The image of column 6 + i is 15 - (6 + i) = 9 - i, so columns 7 and 8 are each
           // written twice. The last round puts colour 7 into column 7 as the image of column 8,
           // which is why that cell is set back to 3 after the loop.
           for (int i = 0; i < 3; ++i) {
             const int16_t colour = row3.place[1 + i][1];
             p.place[6 + i][4] = colour, p.placestyle[6 + i][4] = 2;
             p.place[9 - i][4] = colour, p.placestyle[9 - i][4] = 2;
           }
           p.place[8][4] = 7;  // (8,4) is pasted itself and an image of (7,4): its own
           p.place[7][4] = 3;
           return p;
         }(), {6, 4}},
        row3);
}

TEST(Mark, ShowsTheRectangleToTheArrowWhileSet) {
  // The mark on (2,2), the arrow on (4,5): the outline on the grid lines around those
  // cells, in colour 12 (light red); the cells' insides as they were.
  EditorRun r(keys(at(2, 2) + "\r" + "m" + right(2) + down(3)).keys);
  ASSERT_TRUE(r.editor.savedPattern() == Pattern{});
  const CellRect a = cellRect(2, 2);
  const CellRect b = cellRect(4, 5);
  // Wrong pixels are counted and reported once at the end; a check on each would fill the report
  // with one failure per pixel.
  int wrong = 0;
  for (int y = a.top; y <= b.bottom; ++y) {
    for (const int x : {a.left, b.right}) wrong += r.px(x, y) != 12;
  }
  for (int x = a.left; x <= b.right; ++x) {
    for (const int y : {a.top, b.bottom}) wrong += r.px(x, y) != 12;
  }
  EXPECT_EQ(wrong, 0) << "pixels of the outline not in colour 12";
  // The line between columns 2 and 3 lies within the marked rectangle. It must keep the grid's
  // colour 15, since only the outer border is recoloured.
  EXPECT_EQ(r.px(cellRect(3, 3).left, cellRect(3, 3).top + 5), 15) << "grid lines inside stay";
  EXPECT_EQ(r.px(a.left - 1, a.top + 5), 0) << "nothing outside";
  EXPECT_TRUE(r.arrowIn(4, 5, 15));
  EXPECT_TRUE(r.cellShows(3, 4, 0, 0));
  EXPECT_TRUE(r.cellShows(2, 2, 2, 5)) << "a painted cell inside the outline keeps its look";
  EXPECT_TRUE(r.cellShows(5, 3, 0, 0)) << "and so does one beside it";
  // The arrow moves: the outline follows, the old one gone.
  EditorRun moved(keys(at(2, 2) + "\r" + "m" + right(2) + down(3) + up(2)).keys);
  EXPECT_EQ(moved.px(b.left + 5, b.bottom), 15) << "the old bottom line is the grid's again";
  EXPECT_EQ(moved.px(b.left + 5, cellRect(4, 3).bottom), 12);
  // m again: the grid as a load draws it, with no outline.
  EditorRun gone(keys(at(2, 2) + "\r" + "m" + right(2) + down(3) + "m").keys);
  EXPECT_FALSE(gone.editor.modes().mark);
  expectDrawnAsLoaded(gone, "after the mark is removed");
  // A mark at the arrow alone outlines its cell; with wrap a rectangle across the edge
  // is outlined on both sides, the grid's edges closing it.
  EditorRun wrapped(keys(at(1, 0) + "m" + right(13)).add(A::WrapMode).keys);
  EXPECT_EQ(wrapped.px(cellRect(14, 0).left, 10), 12);
  EXPECT_EQ(wrapped.px(kGridRight, 10), 12);
  EXPECT_EQ(wrapped.px(kGridLeft, 10), 12);
  EXPECT_EQ(wrapped.px(cellRect(1, 0).right, 10), 12);
  EXPECT_EQ(wrapped.px(cellRect(5, 0).left + 5, kGridTop), 15) << "column 5 is outside";
}

// F6 goes from off to left-right, top-bottom, both and off again. An image lies at 15 - column or
// 15 - row, so (2,3) gives (13,3), (2,12) and, with both, (13,12) as well.
TEST(Mirror, EnterAndTheCycleOfF6) {
  const struct {
    int presses;
    Mirror mirror;
    Pattern want;
  } cases[] = {
      {0, Mirror::Off, fives({{2, 3}})},
      {1, Mirror::LeftRight, fives({{2, 3}, {13, 3}})},
      {2, Mirror::TopBottom, fives({{2, 3}, {2, 12}})},
      {3, Mirror::Both, fives({{2, 3}, {13, 3}, {2, 12}, {13, 12}})},
      {4, Mirror::Off, fives({{2, 3}})},
  };
  for (const auto& c : cases) {
    Script s = keys(at(2, 3));
    for (int i = 0; i < c.presses; ++i) s.add(A::MirrorMode);
    s.type("\r");
    EditorRun r(s.keys);
    EXPECT_EQ(r.editor.modes().mirror, c.mirror) << c.presses;
    EXPECT_EQ(r.editor.pattern, c.want) << c.presses;
    for (int col = 0; col < 16; ++col) {
      for (int row = 0; row < 16; ++row) {
        // Style 0 marks an unpainted cell, so only the painted cell and its images are looked at
        // on the screen.
        if (c.want.placestyle[col][row]) {
          EXPECT_TRUE(r.cellShows(col, row, 2, 5)) << col << "," << row;
        }
      }
    }
    s.add(A::Undo, keys::kCtrlZ);
    EditorRun undone(s.keys);
    EXPECT_EQ(undone.editor.pattern, Pattern{}) << "the Enter and its images are one step";
  }
  // Without mirror Enter is what it always was, pixel for pixel.
  EditorRun twice(keys(at(2, 3)).add(A::MirrorMode).add(A::MirrorMode).add(A::MirrorMode).add(A::MirrorMode).type("\r").keys);
  EditorRun plain(keys(at(2, 3) + "\r").keys);
  EXPECT_EQ(twice.display.frame(), plain.display.frame());
}

// A headless screen that keeps every file status it is told.
class StatusDisplay : public Headless {
 public:
  using Headless::Headless;
  // Keeps the statuses in the order they come, repeats included; the test drops the repeats
  // itself.
  void showFileStatus(const FileStatus& status) override { told.push_back(status.modes); }
  std::vector<DrawingModes> told;
};

TEST(Modes, TheFrontendIsToldEachChange) {
  Script s = keys(at(1, 1) + "m");
  // The o is there for the mark: it removes it, so the fifth entry wanted differs from the fourth
  // in the mark alone.
  s.add(A::WrapMode).add(A::MirrorMode).add(A::MirrorMode).type("o").add(A::WrapMode).add(A::MirrorMode).add(A::MirrorMode);
  // EditorRun holds a plain Headless, so the parts are put together by hand, in the order that its
  // members have: the screen needs the display, and the editor needs the screen and the disk.
  StatusDisplay display(s.keys);
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  editor.main();
  using M = Mirror;
  const std::vector<DrawingModes> want = {
      {true, false, M::Off},       {true, true, M::Off},        {true, true, M::LeftRight},
      {true, true, M::TopBottom},  {false, true, M::TopBottom}, {false, false, M::TopBottom},
      {false, false, M::Both},     {false, false, M::Off}};
  // The line's change of the unsaved mark comes in between: what matters is the modes.
  std::vector<DrawingModes> changes;
  // Only a status whose modes equal those of the one before is dropped, so a mode switched on and
  // off again still shows as two changes. A status told before the m, with the modes all off,
  // would stand as an extra first entry and fail the test.
  for (const DrawingModes& m : display.told)
    if (changes.empty() || !(changes.back() == m)) changes.push_back(m);
  EXPECT_EQ(changes, want);
}

TEST(ToolKeys, DoNothingInAPromptOrAtTheNameLine) {
  // At the all-fill prompt: every tool key and mode, then n.
  Script prompt = keys(at(3, 3) + "\r" + "f");
  // The closing n answers the prompt, so the checks below see the grid with nothing filled. Had
  // the a acted as a key, the style would have gone from 2 to 1.
  prompt.type(std::string("bmouUa") + kCtrlC + kCtrlX + kCtrlV);
  for (const A a : {A::WrapMode, A::MirrorMode, A::HalfShiftRight, A::HalfShiftDown}) prompt.add(a);
  prompt.drag({5, 5}, {9, 9}, T::Rectangle).click(7, 7, T::Bucket).type("n");
  EditorRun r(prompt.keys);
  EXPECT_EQ(r.editor.pattern, fives({{3, 3}}));
  EXPECT_EQ(r.editor.modes(), DrawingModes{});
  EXPECT_EQ(r.editor.style, 2) << "a is no key in the prompt";
  // At the name line the letters are typed; the rest types nothing.
  Script line = keys(at(3, 3) + "\r" + "ly");
  // Left moves the cursor back before the last three letters are typed. Without that move the
  // first five characters would read "bmouU".
  line.type("bmo").add(A::MirrorMode).add(A::HalfShiftLeft, keys::kLeft).type("uUa");
  EditorRun named(line.keys);
  EXPECT_EQ(named.text(67, 5, 5), "bmuUa") << "the cursor key moved the name line's cursor back";
  EXPECT_EQ(named.editor.pattern, fives({{3, 3}}));
  EXPECT_EQ(named.editor.modes(), DrawingModes{});
}

// U is left out of the list because it is a tool key, the filled rectangle. A cell is painted
// first, so that a letter which cleared, moved or undid something would change the pattern.
TEST(ToolKeys, TheUpperCaseCommandLettersStayUnused) {
  const std::string start = at(3, 3) + "\r";
  EditorRun plain(keys(start).keys);
  for (const char* key : {"C", "F", "S", "L", "Z", "R", "D", "Q", "W", "E", "B", "O", "A"}) {
    EditorRun r(keys(start + key).keys);
    EXPECT_EQ(r.editor.pattern, plain.editor.pattern) << key;
    EXPECT_EQ(r.display.frame(), plain.display.frame()) << key;
    EXPECT_EQ(r.editor.style, 2) << key;
  }
}

// Twelve pixels in from the cell's top and left lines, well clear of them, so there is no doubt
// which cell a point belongs to.
GridPoint middleOf(GridCell cell) {
  const CellRect r = cellRect(cell.col, cell.row);
  return {r.left + 12, r.top + 12};
}

// A pointer may jump over cells between two events, so the cells between are filled in: (2,2) to
// (3,4) also paints (3,3). Outside the grid nothing is joined up: the stroke that leaves in row 1
// and returns in row 5 paints (0,1) and (0,5), but not column 0 between them.
TEST(Pointer, ADragPaintsTheLineBetweenSuccessiveCells) {
  const struct {
    const char* name;
    std::vector<GridPoint> points;  // the press, drags, the release
    Pattern want;
    GridCell arrow;
  } cases[] = {
      {"(0,0) to (15,15) in one move", {middleOf({0, 0}), middleOf({15, 15}), middleOf({15, 15})},
       fiveLine({0, 0}, {15, 15}), {15, 15}},
      {"(0,0) to (15,15) pixel by pixel", [] {
         std::vector<GridPoint> v;
         for (int i = 0; i <= 15 * kCellSize; ++i) v.push_back({middleOf({0, 0}).x + i, middleOf({0, 0}).y + i});
         return v;
       }(),
       fiveLine({0, 0}, {15, 15}), {15, 15}},
      {"(15,0) to (0,15), released there", {middleOf({15, 0}), middleOf({0, 15})},
       fiveLine({15, 0}, {0, 15}), {0, 15}},
      {"a knight's move", {middleOf({2, 2}), middleOf({3, 4}), middleOf({3, 4})},
       fives({{2, 2}, {3, 3}, {3, 4}}), {3, 4}},
      {"out of the grid and back", {middleOf({1, 1}), {20, middleOf({1, 1}).y}, {20, middleOf({0, 5}).y},
                                   middleOf({2, 5})},
       fives({{1, 1}, {0, 1}, {0, 5}, {1, 5}, {2, 5}}), {2, 5}},
  };
  for (const auto& c : cases) {
    Script s = keys(at(0, 0));
    s.point(K::Press, c.points.front().x, c.points.front().y);
    // The first point is the press and the last the release; only those between are drags. A case
    // of two points has no drag at all, so its line is painted by the release.
    for (size_t i = 1; i + 1 < c.points.size(); ++i) s.point(K::Drag, c.points[i].x, c.points[i].y);
    s.point(K::Release, c.points.back().x, c.points.back().y);
    EditorRun r(s.keys);
    EXPECT_EQ(r.editor.pattern, c.want) << c.name;
    EXPECT_EQ((GridCell{int{r.editor.sx}, int{r.editor.sy}}), c.arrow) << c.name;
    Script undone = s;
    undone.add(A::Undo, keys::kCtrlZ);
    EditorRun u(undone.keys);
    EXPECT_EQ(u.editor.pattern, Pattern{}) << c.name << ": a stroke is one step";
  }
  // Exactly 16 cells: a diagonal steps from corner to corner and must not take in the cells beside
  // it.
  EditorRun diagonal(keys(at(0, 0)).drag({0, 0}, {15, 15}).keys);
  int painted = 0;
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r) painted += diagonal.editor.pattern.placestyle[c][r] != 0;
  EXPECT_EQ(painted, 16);
}

// The arrow must end on the cell of the release, so `to` serves both as the drag's end and as the
// arrow wanted.
TEST(Pointer, ShapesArePaintedAtTheReleaseAsOneStep) {
  const struct {
    const char* name;
    T tool;
    GridCell from, to;
    bool wrap;
    Pattern want;
  } cases[] = {
      {"line", T::Line, {1, 1}, {10, 4}, false, fiveLine({1, 1}, {10, 4})},
      {"line with wrap", T::Line, {1, 2}, {14, 2}, true, fives({{14, 2}, {15, 2}, {0, 2}, {1, 2}})},
      {"rectangle", T::Rectangle, {6, 7}, {2, 3}, false, fiveRectangle({2, 3}, {6, 7}, false)},
      {"filled rectangle", T::FilledRectangle, {2, 3}, {5, 7}, false, fiveRectangle({2, 3}, {5, 7}, true)},
      {"filled rectangle with wrap", T::FilledRectangle, {1, 1}, {14, 14}, true,
       fiveRectangle({1, 1}, {14, 14}, true, true)},
      {"a line of one cell", T::Line, {4, 4}, {4, 4}, false, fives({{4, 4}})},
  };
  for (const auto& c : cases) {
    Script s = keys(at(0, 0));
    if (c.wrap) s.add(A::WrapMode);
    s.drag(c.from, c.to, c.tool);
    check({c.name, s, c.want, c.to}, Pattern{});
  }
}

TEST(Pointer, AShapeShowsWhileDraggedAndOffTheGridPaintsNothing) {
  const GridPoint from = middleOf({2, 2});
  const GridPoint to = middleOf({6, 5});
  Script s = keys(at(0, 0) + "\r");
  // No release follows, so the script ends in the middle of the drag and the last frame still
  // shows the preview.
  s.point(K::Press, from.x, from.y, T::Rectangle).point(K::Drag, to.x, to.y, T::Rectangle);
  EditorRun dragging(s.keys);
  EXPECT_EQ(dragging.editor.pattern, fives({{0, 0}})) << "nothing is painted before the release";
  // What the screen should look like, not what the pattern holds: the previewed outline together
  // with the cell that Enter painted before the drag.
  Pattern shown = fiveRectangle({2, 2}, {6, 5}, false);
  shown.place[0][0] = 5, shown.placestyle[0][0] = 2;
  EXPECT_EQ(pixelsUnlikeALoad(dragging, shown), 0) << "the shape shows as it would be painted";
  // Dragged off the grid, the shape goes; released there, nothing is painted and the
  // arrow stays.
  Script off = s;
  off.point(K::Drag, 40, 250, T::Rectangle);
  EditorRun beside(off.keys);
  expectDrawnAsLoaded(beside, "dragged off the grid");
  off.point(K::Release, 40, 250, T::Rectangle);
  EditorRun released(off.keys);
  EXPECT_EQ(released.editor.pattern, fives({{0, 0}}));
  // The arrow is still on (0,0), where it stood before the press. A release on the grid would have
  // moved it to the cell there.
  EXPECT_EQ(released.editor.sx + released.editor.sy, 0);
  expectDrawnAsLoaded(released, "released off the grid");
  // A key before the release ends the shape unpainted.
  Script keyed = s;
  // This key moves the arrow one cell to the right, so sx becomes 1: the key does its own work as
  // well as ending the shape.
  keyed.type("\x0c");
  EditorRun k(keyed.keys);
  EXPECT_EQ(k.editor.pattern, fives({{0, 0}}));
  EXPECT_EQ(k.editor.sx, 1);
  EXPECT_EQ(pixelsUnlikeALoad(k, k.editor.pattern), 0);
}

TEST(Pointer, TheBucketAndPickToolsAndMirror) {
  // A middle click fills the region under it with the current colour and style.
  check({"bucket", keys(wall() + at(0, 0)).click(3, 9, T::Bucket), [] {
           Pattern p = wallPattern();
           for (int c = 0; c < 8; ++c)
             for (int r = 0; r < 16; ++r) p.place[c][r] = 5, p.placestyle[c][r] = 2;
           return p;
         }(), {3, 9}},
        wallPattern());
  // The pick tool picks up as d does and moves the arrow there.
  EditorRun pick(keys(wall() + at(0, 0)).click(8, 6, T::Pick).keys);
  EXPECT_EQ(pick.editor.color, 3);
  EXPECT_EQ(pick.editor.style, 1);
  EXPECT_EQ(pick.editor.sx, 8);
  EXPECT_EQ(pick.editor.sy, 6);
  EXPECT_EQ(pick.editor.pattern, wallPattern());
  // With mirror a click, a drag and a shape paint their images in the same step.
  check({"click with mirror", keys(at(0, 0)).add(A::MirrorMode).click(3, 2),
         fives({{3, 2}, {12, 2}}), {3, 2}},
        Pattern{});
  // Three presses of F6 choose both mirrors, so the three cells dragged over become twelve, all
  // taken back by one undo.
  check({"drag with mirror both", keys(at(0, 0)).add(A::MirrorMode).add(A::MirrorMode).add(A::MirrorMode).drag({0, 0}, {2, 0}),
         fives({{0, 0}, {1, 0}, {2, 0}, {15, 0}, {14, 0}, {13, 0}, {0, 15}, {1, 15}, {2, 15}, {15, 15},
                {14, 15}, {13, 15}}),
         {2, 0}},
        Pattern{});
  // Two presses choose top-bottom: rows 1 and 2 have their images in rows 14 and 13, and the
  // columns stay the same.
  check({"rectangle with mirror top-bottom", keys(at(0, 0)).add(A::MirrorMode).add(A::MirrorMode).drag({1, 1}, {2, 2}, T::FilledRectangle),
         fives({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 14}, {2, 14}, {1, 13}, {2, 13}}), {2, 2}},
        Pattern{});
}

}  // namespace
}  // namespace patedit::test
