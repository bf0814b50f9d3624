#include "png_export.h"

#include <algorithm>
#include <memory>

#include "disk.h"
#include "editor.h"
#include "graphics.h"
#include "headless.h"
#include "screen.h"

namespace patedit {

void cellLooks(const Pattern& pattern, CellLook looks[16][16]) {
  // An editor just started has drawn its swatch in style 0 and colour 0 before any load.
  CellLook last{0, 0};
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      const int16_t colour = pattern.place[c][cc];
      const int16_t style = pattern.placestyle[c][cc];
      if (colour == 0 && style == 0) {
        looks[c][cc] = {0, 0};
        continue;
      }
      if (style >= 0 && style <= 11) last = {style, static_cast<uint8_t>(colour & 15)};
      looks[c][cc] = last;
    }
  }
}

IndexedImage renderCells(const Pattern& pattern, int cell) {
  IndexedImage image;
  image.width = image.height = 16 * cell;
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  if (cell == 1) {
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        image.pixels[static_cast<size_t>(cc * 16 + c)] =
            static_cast<uint8_t>(pattern.place[c][cc] & 15);
      }
    }
    return image;
  }
  CellLook looks[16][16];
  cellLooks(pattern, looks);
  uint8_t* out = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    const int cc = y / cell;
    int x = 0;
    for (int c = 0; c < 16; ++c) {
      const CellLook& look = looks[c][cc];
      for (const int end = x + cell; x < end; ++x) {
        *out++ = fillStyleSets(look.style, x, y) ? look.colour : 0;
      }
    }
  }
  return image;
}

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
