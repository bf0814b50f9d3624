/*
 * Converts a window point to a picture pixel, each axis alone: points to window pixels, less the
 * picture's origin, divided by its scale.
 */
#include "pointer_mapping.h"

namespace patedit {

namespace {

// a / b rounded down, for b > 0.
int floorDiv(long long a, long long b) {
  const long long q = a / b;
  // Division truncates towards zero: -1 / 2 gives 0, which is corrected to -1 here.
  return static_cast<int>(q * b > a ? q - 1 : q);
}

int axis(int point, int points, int pixels, int origin, int scale) {
  const long long pixel = points > 0 && pixels > 0
                              ? floorDiv(static_cast<long long>(point) * pixels, points)
                              : point;
  return floorDiv(pixel - origin, scale > 0 ? scale : 1);
}

}  // namespace

PicturePixel picturePixelAt(const PictureInWindow& w, int x, int y) {
  return {axis(x, w.points, w.pixels, w.left, w.scale),
          axis(y, w.pointsHigh, w.pixelsHigh, w.top, w.scale)};
}

}  // namespace patedit
