// Checks a window's icon as X holds it (_NET_WM_ICON: width, height, then ARGB pixels)
// against an indexed PNG, pixel for pixel. Exit status 0 the same, 1 different, 2 no
// icon or no picture.
//
//   x_window_icon WINDOW-ID PICTURE.png
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "indexed_png_read.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x_window_icon WINDOW-ID PICTURE.png\n");
    return 2;
  }
  const patedit::Picture picture = patedit::readIndexedPng(argv[2]);
  if (picture.pixels.empty()) {
    std::fprintf(stderr, "x_window_icon: %s is no indexed PNG\n", argv[2]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  // Base 0 lets the window id be given in decimal or, with 0x in front, in hexadecimal.
  const Window window = std::strtoul(argv[1], nullptr, 0);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so up to 1048576 items come back. A property that is missing or
  // not of type CARDINAL still gives Success, but with no items, which is why format and count are
  // tested below.
  const int got = XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False),
                                     0, 1L << 20, False, XA_CARDINAL, &type, &format, &count,
                                     &after, &data);
  // Stays 2 unless an icon is there to compare.
  int status = 2;
  if (got == Success && data && format == 32 && count >= 2) {
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    const auto width = static_cast<int>(items[0]);
    const auto height = static_cast<int>(items[1]);
    // The count must match exactly: a 16 x 16 icon needs 2 + 256 = 258 items. A property that
    // holds further sizes after the first therefore counts as different.
    if (width != picture.width || height != picture.height ||
        count != 2 + static_cast<unsigned long>(width) * static_cast<unsigned long>(height)) {
      std::printf("icon %dx%d, picture %dx%d\n", width, height, picture.width, picture.height);
      status = 1;
    } else {
      int differing = 0;
      for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const unsigned long want = 0xFF000000UL | picture.palette[picture.pixels[i]];
        // A long may be wider than 32 bits, so only the low 32 are compared. Every mismatch is
        // counted, but only the first five are printed.
        if ((items[2 + i] & 0xFFFFFFFFUL) != want && ++differing <= 5) {
          std::printf("pixel %zu: icon %08lX, picture %08lX\n", i, items[2 + i], want);
        }
      }
      std::printf("%d of %zu pixels differ\n", differing, picture.pixels.size());
      status = differing ? 1 : 0;
    }
  } else {
    std::printf("the window has no icon\n");
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return status;
}
