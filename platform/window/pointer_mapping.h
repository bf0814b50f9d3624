#pragma once
// Where the pointer is on a picture a window shows at a whole scale: the editor's
// 640 x 400 screen in its window (letterboxed, perhaps on a display of more pixels
// than points), the tiles in theirs. Both windows turn their pointer's points into
// the picture's pixels here.
namespace patedit {

// How a picture sits in a window.
struct PictureInWindow {
  int points = 0;  // the window's size in points, which the pointer's events count in
  int pointsHigh = 0;
  int pixels = 0;  // and in pixels, which the picture is drawn in (more on a HiDPI display)
  int pixelsHigh = 0;
  int left = 0;  // the picture's top-left corner, in the window's pixels
  int top = 0;
  int scale = 1;  // the window's pixels a side of one pixel of the picture
};

struct PicturePixel {
  int x;
  int y;
  bool operator==(const PicturePixel&) const = default;
};

// The picture's pixel under window point (x, y), each way rounded down: beside the
// picture (in a letterbox bar, past an edge, outside the window while a button is
// held) the pixel it would be, so left of and above the picture it is negative. A
// window of no size counts its points as pixels.
PicturePixel picturePixelAt(const PictureInWindow& window, int x, int y);

}  // namespace patedit
