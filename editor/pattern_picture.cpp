/*
 * Draws a pattern as an image of colour numbers. First cellLooks settles a style and colour for
 * each cell, then drawLooks turns these looks into pixels, for the whole grid or a part of it. At
 * one pixel a cell there is no room for a fill style, so renderCells copies the colours directly
 * and skips both steps.
 */
#include "pattern_picture.h"

#include "graphics.h"

namespace patedit {

void cellLooks(const Pattern& pattern, CellLook looks[16][16]) {
  // An editor just started has drawn its swatch in style 0 and colour 0 before any load.
  CellLook last{0, 0};
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      const int16_t colour = pattern.place[c][cc];
      const int16_t style = pattern.placestyle[c][cc];
      // An empty cell leaves `last` alone, so a bad style after it still takes the look from
      // before it.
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
  drawLooks(looks, cell, image, {0, 0, 16, 16});
  return image;
}

void drawLooks(const CellLook looks[16][16], int cell, IndexedImage& image, const CellSpan& cells) {
  // Here x and y count from the image's corner, not the span's, so a part drawn anew meets its
  // neighbours in the same phase of the fill pattern.
  for (int y = cells.top * cell; y < (cells.top + cells.rows) * cell; ++y) {
    const int cc = y / cell;
    uint8_t* out = &image.pixels[static_cast<size_t>(y * image.width + cells.left * cell)];
    int x = cells.left * cell;
    for (int c = cells.left; c < cells.left + cells.columns; ++c) {
      const CellLook& look = looks[c][cc];
      for (const int end = x + cell; x < end; ++x) {
        *out++ = fillStyleSets(look.style, x, y) ? look.colour : 0;
      }
    }
  }
}

}  // namespace patedit
