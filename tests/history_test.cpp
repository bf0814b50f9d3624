// The undo history of Pattern values, without a screen.
#include <gtest/gtest.h>

#include <vector>

#include "history.h"
#include "seeded_pattern.h"

namespace patedit {
namespace {

// Drives a History through commits, undos, redos and restarts, and compares each pattern it hands
// back with the one committed. A new History stands at a blank Pattern, so the first commit that
// differs from it is already a step. commit answers whether the pattern differs from the current
// one, while undo and redo write the neighbouring step into their argument, or return false and
// leave it as it was.
TEST(History, UndoAndRedoGiveBackEachStep) {
  History h;
  Pattern now;
  std::vector<Pattern> steps{now};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    now = seededPattern(seed);
    EXPECT_TRUE(h.commit(now));
    steps.push_back(now);
  }
  EXPECT_FALSE(h.commit(now)) << "no change is no step";
  EXPECT_EQ(h.undoable(), 4U);
  // Signed, since an unsigned counter would never fall below 0 and end the loop.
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
  Pattern now = seededPattern(1);
  h.commit(now);
  h.commit(seededPattern(2));
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(h.redoable(), 1U);
  EXPECT_TRUE(h.commit(seededPattern(3)));
  EXPECT_EQ(h.redoable(), 0U);
  EXPECT_FALSE(h.redo(now));
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(now, seededPattern(1));
  // Undone back to a step, that step is no change.
  EXPECT_FALSE(h.commit(seededPattern(1)));
}

TEST(History, KeepsTheLastThousandStepsInUnderTwoMegabytes) {
  History h;
  Pattern now;
  // Consecutive marks differ, so a step out of place shows: mark(17) puts 18 at place[1][1] and 17
  // at placestyle[0][0].
  const auto mark = [](int i) {
    Pattern p;
    p.place[i % 16][i / 16 % 16] = static_cast<int16_t>(1 + i);
    p.placestyle[0][0] = static_cast<int16_t>(i);
    return p;
  };
  constexpr int kCommits = 2500;
  for (int i = 0; i < kCommits; ++i) ASSERT_TRUE(h.commit(mark(i)));
  EXPECT_EQ(h.undoable(), History::kSteps);
  EXPECT_LT(h.bytes(), 2U << 20);
  // With kSteps at 1000, i runs from 2498 down to 1499: 1000 undos, the last reaching the oldest
  // pattern still held.
  for (int i = kCommits - 2; i >= kCommits - 1 - static_cast<int>(History::kSteps); --i) {
    ASSERT_TRUE(h.undo(now));
    ASSERT_EQ(now, mark(i)) << i;
  }
  EXPECT_FALSE(h.undo(now));
  // Redone all the way, and a step more than the ring holds after an undo.
  while (h.redo(now)) {
  }
  EXPECT_EQ(now, mark(kCommits - 1));
  // Back at mark(2498), so the next commit replaces the undone mark(2499) and the count returns to
  // kSteps.
  h.undo(now);
  EXPECT_TRUE(h.commit(mark(kCommits)));
  EXPECT_EQ(h.undoable(), History::kSteps);
  ASSERT_TRUE(h.undo(now));
  EXPECT_EQ(now, mark(kCommits - 2));
}

TEST(History, RestartForgetsEverything) {
  // Restarted with steps to undo only, and with a step undone that could be redone.
  for (const bool undone : {false, true}) {
    History h;
    h.commit(seededPattern(1));
    h.commit(seededPattern(2));
    Pattern now = seededPattern(2);
    if (undone) {
      ASSERT_TRUE(h.undo(now));
    }
    // Unlike both commits, so an undo or redo that wrongly wrote to it would show.
    now = seededPattern(3);
    h.restart(now);
    EXPECT_EQ(h.undoable(), 0U) << undone;
    EXPECT_EQ(h.redoable(), 0U) << undone;
    EXPECT_FALSE(h.undo(now)) << undone;
    EXPECT_FALSE(h.redo(now)) << undone;
    EXPECT_EQ(now, seededPattern(3)) << undone;
    EXPECT_FALSE(h.commit(seededPattern(3))) << undone;
  }
}

}  // namespace
}  // namespace patedit
