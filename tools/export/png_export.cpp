#include "png_export.h"

#include <algorithm>
#include <memory>

#include "editor.h"
#include "graphics.h"
#include "headless.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit {

IndexedImage renderGrid(const Pattern& pattern) {
  // The editor draws on a headless screen; it never reads a key or touches a file here.
  auto display = std::make_unique<Headless>();
  auto screen = std::make_unique<Screen>(*display, stderr);
  Disk disk;
  auto editor = std::make_unique<Editor>(*screen, disk);
  int16_t gd = 0;
  int16_t gm = 0;
  screen->gfx.initgraph(&gd, &gm, "");
  // The fill in force when an editor just started loads a file: its swatch's.
  screen->gfx.setfillstyle(0, 0);
  editor->pattern = pattern;
  editor->flame();
  editor->repaintAll();

  IndexedImage image;
  image.width = kGridWidth;
  image.height = kGridHeight;
  image.pixels.reserve(static_cast<size_t>(kGridWidth * kGridHeight));
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      // The screen shows the low 4 bits of what the surface holds.
      image.pixels.push_back(screen->gfx.pixel(kGridLeft + x, kGridTop + y) & 15);
    }
  }
  return image;
}

}  // namespace patedit
