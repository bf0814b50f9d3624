#pragma once
// Whole-pattern moves: shifts with wrap-around, flips and quarter turns. Pure functions
// of a Pattern; a cell's style goes with it unchanged (a hatched cell is not mirrored).
#include "pattern_file.h"

namespace patedit {

// Every cell moved `dx` columns right and `dy` rows down, wrapping round the edges:
// shifted(p, 1, 0) puts column 15 at column 0.
Pattern shifted(const Pattern& pattern, int dx, int dy);
// Column c becomes column 15 - c.
Pattern flippedLeftRight(const Pattern& pattern);
// Row r becomes row 15 - r.
Pattern flippedTopBottom(const Pattern& pattern);
// A quarter turn clockwise: the top row becomes the right column.
Pattern rotatedClockwise(const Pattern& pattern);
// A quarter turn anticlockwise: the top row becomes the left column.
Pattern rotatedAnticlockwise(const Pattern& pattern);

}  // namespace patedit
