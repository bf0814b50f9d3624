/*
 * Converts sRGB colours to OKLab and finds the palette colour that looks nearest to a given one.
 * The constructor converts the palette once, so a search converts only the colour asked for. A
 * search compares RGB values first and measures distances only when no palette colour is equal.
 */
#include "colour_distance.h"

#include <cmath>

namespace patedit {

namespace {

// An sRGB channel 0-255 as linear light 0-1.
double linear(uint8_t channel) {
  const double c = channel / 255.0;
  // The curve is a straight line near black and a power above it: channel 10 is 0.0392 and takes
  // the line, giving about 0.0030, while 11 is 0.0431 and takes the power.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Oklab oklabOf(Rgb rgb) {
  const double r = linear(rgb.r);
  const double g = linear(rgb.g);
  const double b = linear(rgb.b);
  // Linear sRGB to the cone responses, their cube roots, then to L, a, b.
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double squaredDistance(const Oklab& x, const Oklab& y) {
  const double dl = x.l - y.l;
  const double da = x.a - y.a;
  const double db = x.b - y.b;
  // No square root is needed, as squares order distances the same way.
  return dl * dl + da * da + db * db;
}

NearestColour::NearestColour(const Palette& palette) : palette_(palette) {
  for (size_t i = 0; i < palette.size(); ++i) looks_[i] = oklabOf(palette[i]);
}

int NearestColour::nearest(Rgb rgb, bool& exact) const {
  for (size_t i = 0; i < palette_.size(); ++i) {
    if (palette_[i] == rgb) {
      exact = true;
      return static_cast<int>(i);
    }
  }
  exact = false;
  const Oklab look = oklabOf(rgb);
  size_t best = 0;
  double bestDistance = squaredDistance(looks_[0], look);
  for (size_t i = 1; i < looks_.size(); ++i) {
    const double d = squaredDistance(looks_[i], look);
    // Strictly less, so a later colour at an equal distance does not replace a lower number.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<int>(best);
}

}  // namespace patedit
