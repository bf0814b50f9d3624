// The whole-pattern moves, as values, without a screen.
#include <gtest/gtest.h>

#include "seeded_pattern.h"
#include "transforms.h"

namespace patedit {
namespace {

// Where each move puts the cell that was at (x, y), and what it is.
struct Move {
  const char* name;
  // A plain function pointer takes the named moves directly, and lambdas only as long as they
  // capture nothing.
  Pattern (*apply)(const Pattern&);
  // Both functions get the old column and row, because a rotation makes the new column from the
  // old row: clockwise, (0, 3) goes to (12, 0).
  int (*col)(int x, int y);
  int (*row)(int x, int y);
};

// Left and up add 15 instead of subtracting 1, since % keeps the sign in C++: from column 0, (0 +
// 15) % 16 is 15, while -1 % 16 would be -1.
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
    // The loops run over old positions. Each move sends the 256 cells to 256 different places, so
    // every cell of the result is checked too.
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 16; ++y) {
        const int c = m.col(x, y);
        const int cc = m.row(x, y);
        ASSERT_EQ(after.place[c][cc], before.place[x][y]) << m.name << " " << x << "," << y;
        ASSERT_EQ(after.placestyle[c][cc], before.placestyle[x][y]) << m.name;
      }
    }
  }
}

TEST(PatternMoves, ComposeAsTheyShould) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const Pattern p = seededPattern(seed);
    // Shifts by whole multiples of 16 must wrap to no move at all, also beyond one width and in
    // the negative direction.
    EXPECT_EQ(shifted(p, 16, -32), p);
    EXPECT_EQ(shifted(shifted(p, 3, 5), -3, -5), p);
    EXPECT_EQ(flippedLeftRight(flippedLeftRight(p)), p);
    EXPECT_EQ(flippedTopBottom(flippedTopBottom(p)), p);
    EXPECT_EQ(rotatedAnticlockwise(rotatedClockwise(p)), p);
    // Two quarter turns take (x, y) to (15 - y, x) and then to (15 - x, 15 - y), which is where
    // the two flips together put it.
    EXPECT_EQ(rotatedClockwise(rotatedClockwise(p)), flippedLeftRight(flippedTopBottom(p)));
    Pattern turned = p;
    for (int i = 0; i < 4; ++i) turned = rotatedClockwise(turned);
    EXPECT_EQ(turned, p);
    // A rotation that did nothing would pass the four-turn check above, so one turn has to change
    // the pattern.
    EXPECT_NE(rotatedClockwise(p), p);
  }
}

}  // namespace
}  // namespace patedit
