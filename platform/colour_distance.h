#pragma once
// How far apart two colours look: distances in OKLab (Björn Ottosson, 2020), a colour
// space made so that equal distances are about equally visible, where plain RGB
// distance puts a forest green nearer dark grey than green.
#include <array>

#include "palette.h"

namespace patedit {

// A colour in OKLab: lightness L (0 black to 1 white) and the two opponent axes.
struct Oklab {
  double l = 0;
  double a = 0;
  double b = 0;
};

// The sRGB colour `rgb` in OKLab.
Oklab oklabOf(Rgb rgb);

// The square of the Euclidean distance between two OKLab colours.
double squaredDistance(const Oklab& x, const Oklab& y);

// The colour numbers of a palette as they look, for finding the nearest to a colour.
class NearestColour {
 public:
  explicit NearestColour(const Palette& palette);
  // The number of the palette's colour equal to `rgb` (the lowest where several are),
  // with `exact` true; else the number of the one nearest in OKLab, the lowest on a
  // tie, with `exact` false.
  int nearest(Rgb rgb, bool& exact) const;

 private:
  Palette palette_;
  std::array<Oklab, 16> looks_;
};

}  // namespace patedit
