// The whole-pattern moves and the undo history, as values, without a screen.
#include <gtest/gtest.h>

#include <random>

#include "history.h"
#include "transforms.h"

namespace patedit {
namespace {

// Every cell different, colours and styles both, so that any misplaced cell shows.
Pattern numbered() {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      // Colours run from 0 to 255 and styles from 1000 to 1255, so a style that lands among the
      // colours shows as well. Cell (2, 3) holds 35 and 1035.
      p.place[c][cc] = static_cast<int16_t>(c * 16 + cc);
      p.placestyle[c][cc] = static_cast<int16_t>(1000 + c * 16 + cc);
    }
  }
  return p;
}

// The same seed gives the same pattern, so a test can call this again for the value it expects
// instead of keeping a copy.
Pattern seeded(unsigned seed) {
  std::mt19937 random(seed);
  Pattern p;
  for (auto& column : p.place)
    for (auto& v : column) v = static_cast<int16_t>(random() % 16);
  for (auto& column : p.placestyle)
    for (auto& v : column) v = static_cast<int16_t>(random() % 13);
  return p;
}

// Where each move puts the cell that was at (x, y), and what it is.
struct Move {
  const char* name;
  Pattern (*apply)(const Pattern&);
  // Both functions take the old column and row, because a quarter turn makes the new column from
  // the old row.
  int (*col)(int x, int y);
  int (*row)(int x, int y);
};

// Left and up add 15 instead of taking 1 away: in C++ -1 % 16 is -1, which would index outside the
// pattern, while (0 + 15) % 16 is 15. Clockwise, (0, 0) goes to (15, 0) and (15, 0) to (15, 15).
const Move kMoves[] = {
    {"right", [](const Pattern& p) { return shifted(p, 1, 0); },
     [](int x, int) { return (x + 1) % 16; }, [](int, int y) { return y; }},
    {"left", [](const Pattern& p) { return shifted(p, -1, 0); },
     [](int x, int) { return (x + 15) % 16; }, [](int, int y) { return y; }},
    {"down", [](const Pattern& p) { return shifted(p, 0, 1); },
     [](int x, int) { return x; }, [](int, int y) { return (y + 1) % 16; }},
    {"up", [](const Pattern& p) { return shifted(p, 0, -1); },
     [](int x, int) { return x; }, [](int, int y) { return (y + 15) % 16; }},
    {"flip left-right", flippedLeftRight,
     [](int x, int) { return 15 - x; }, [](int, int y) { return y; }},
    {"flip top-bottom", flippedTopBottom,
     [](int x, int) { return x; }, [](int, int y) { return 15 - y; }},
    // Clockwise the top row becomes the right column, read from the top.
    {"clockwise", rotatedClockwise,
     [](int, int y) { return 15 - y; }, [](int x, int) { return x; }},
    {"anticlockwise", rotatedAnticlockwise,
     [](int, int y) { return y; }, [](int x, int) { return 15 - x; }},
};

TEST(PatternMoves, EveryCellGoesWhereTheMoveSaysWithItsStyle) {
  const Pattern before = numbered();
  for (const Move& m : kMoves) {
    const Pattern after = m.apply(before);
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 16; ++y) {
        const int c = m.col(x, y);
        const int cc = m.row(x, y);
        // No two cells share a target in these moves, so the 256 comparisons cover the whole
        // result.
        ASSERT_EQ(after.place[c][cc], before.place[x][y]) << m.name << " " << x << "," << y;
        ASSERT_EQ(after.placestyle[c][cc], before.placestyle[x][y]) << m.name;
      }
    }
  }
}

TEST(PatternMoves, ComposeAsTheyShould) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const Pattern p = seeded(seed);
    // Shifts count modulo 16, so 16 and -32 both move nothing.
    EXPECT_EQ(shifted(p, 16, -32), p);
    EXPECT_EQ(shifted(shifted(p, 3, 5), -3, -5), p);
    EXPECT_EQ(flippedLeftRight(flippedLeftRight(p)), p);
    EXPECT_EQ(flippedTopBottom(flippedTopBottom(p)), p);
    EXPECT_EQ(rotatedAnticlockwise(rotatedClockwise(p)), p);
    EXPECT_EQ(rotatedClockwise(rotatedClockwise(p)), flippedLeftRight(flippedTopBottom(p)));
    Pattern turned = p;
    for (int i = 0; i < 4; ++i) turned = rotatedClockwise(turned);
    EXPECT_EQ(turned, p);
    // A rotation that did nothing would pass the checks on the inverse and on four turns; these
    // random patterns are not symmetrical, so a real turn must change them.
    EXPECT_NE(rotatedClockwise(p), p);
  }
}

TEST(History, UndoAndRedoGiveBackEachStep) {
  History h;
  Pattern now;
  // The blank pattern a new history starts from is step 0, so steps[i] is the state after i
  // commits.
  std::vector<Pattern> steps{now};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    now = seeded(seed);
    EXPECT_TRUE(h.commit(now));
    steps.push_back(now);
  }
  EXPECT_FALSE(h.commit(now)) << "no change is no step";
  EXPECT_EQ(h.undoable(), 4U);
  for (int i = 3; i >= 0; --i) {
    ASSERT_TRUE(h.undo(now));
    EXPECT_EQ(now, steps[static_cast<size_t>(i)]);
  }
  const Pattern kept = now;
  EXPECT_FALSE(h.undo(now)) << "nothing left to undo";
  EXPECT_EQ(now, kept);
  for (size_t i = 1; i <= 4; ++i) {
    ASSERT_TRUE(h.redo(now));
    EXPECT_EQ(now, steps[i]);
  }
  EXPECT_FALSE(h.redo(now));
  EXPECT_EQ(now, steps[4]);
}

TEST(History, ANewStepAfterAnUndoDropsTheRedo) {
  History h;
  Pattern now = seeded(1);
  h.commit(now);
  h.commit(seeded(2));
  // The history stood at seeded(2); the undo goes back to seeded(1) and leaves seeded(2) as the
  // one step to redo.
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(h.redoable(), 1U);
  EXPECT_TRUE(h.commit(seeded(3)));
  EXPECT_EQ(h.redoable(), 0U);
  EXPECT_FALSE(h.redo(now));
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(now, seeded(1));
  // Undone back to a step, that step is no change.
  EXPECT_FALSE(h.commit(seeded(1)));
}

TEST(History, KeepsTheLastThousandStepsInUnderTwoMegabytes) {
  History h;
  Pattern now;
  const auto mark = [](int i) {
    Pattern p;
    // Neighbouring marks differ at least in placestyle[0][0], so no commit is taken for no change;
    // mark(0) differs from the blank pattern by the 1 in place[0][0].
    p.place[i % 16][i / 16 % 16] = static_cast<int16_t>(1 + i);
    p.placestyle[0][0] = static_cast<int16_t>(i);
    return p;
  };
  constexpr int kCommits = 2500;
  for (int i = 0; i < kCommits; ++i) ASSERT_TRUE(h.commit(mark(i)));
  EXPECT_EQ(h.undoable(), History::kSteps);
  EXPECT_LT(h.bytes(), 2U << 20);
  // After 2500 commits the state is mark(2499), and kSteps undos lead from mark(2498) down to
  // mark(2499 - kSteps), which is mark(1499) if kSteps is 1000. `now` is still blank at the first
  // undo, so the result has to come from the history.
  for (int i = kCommits - 2; i >= kCommits - 1 - static_cast<int>(History::kSteps); --i) {
    ASSERT_TRUE(h.undo(now));
    ASSERT_EQ(now, mark(i)) << i;
  }
  EXPECT_FALSE(h.undo(now));
  // Redone all the way, and a step more than the ring holds after an undo.
  while (h.redo(now)) {
  }
  EXPECT_EQ(now, mark(kCommits - 1));
  h.undo(now);
  // The commit takes the place of the one undone step, mark(2499), so the count is back at kSteps
  // and the undo after it gives mark(2498).
  EXPECT_TRUE(h.commit(mark(kCommits)));
  EXPECT_EQ(h.undoable(), History::kSteps);
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(now, mark(kCommits - 2));
}

TEST(History, RestartForgetsEverything) {
  History h;
  h.commit(seeded(1));
  h.commit(seeded(2));
  Pattern now = seeded(3);
  h.restart(now);
  EXPECT_EQ(h.undoable(), 0U);
  EXPECT_FALSE(h.undo(now));
  // Restart took seeded(3) as the current state, so committing it again is no change.
  EXPECT_FALSE(h.commit(seeded(3)));
}

}  // namespace
}  // namespace patedit
