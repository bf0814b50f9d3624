#include "compose.h"

#include "font/font.h"
#include "graphics.h"
#include "text_layer.h"

namespace patedit {

namespace {

void overlay(uint8_t* out, int x, int y, const uint8_t* rows, int bytesPerRow) {
  for (int r = 0; r < 16; ++r) {
    uint8_t* o = out + (y + r) * kScreenWidth + x;
    for (int b = 0; b < bytesPerRow; ++b) {
      const unsigned bits = rows[r * bytesPerRow + b];
      if (!bits) continue;
      for (int i = 0; i < 8; ++i) {
        if ((bits >> (7 - i)) & 1U) o[b * 8 + i] = 15;
      }
    }
  }
}

}  // namespace

void composeRows(const Graphics& graphics, const TextLayer& text, uint8_t* out, int firstRow,
                 int lastRow) {
  const uint8_t* px = graphics.pixels();
  for (int i = firstRow * 16 * kScreenWidth; i < lastRow * 16 * kScreenWidth; ++i) {
    out[i] = px[i] & 15;
  }
  const uint8_t* cells = text.cells();
  for (int row = firstRow; row < lastRow; ++row) {
    const uint8_t* line = cells + row * TextLayer::kCols;
    for (int col = 0; col < TextLayer::kCols; ++col) {
      const uint8_t b = line[col];
      if (font::isLead(b) && col + 1 < TextLayer::kCols && font::isTrail(line[col + 1])) {
        overlay(out, col * 8, row * 16, font::fullGlyph(b, line[col + 1]), 2);
        ++col;
      } else if (b != ' ') {
        overlay(out, col * 8, row * 16, font::kHalf[b], 1);
      }
    }
  }
  const int cursorRow = text.wherey() - 1;
  if (text.cursorShown() && cursorRow >= firstRow && cursorRow < lastRow) {
    for (int y = 14; y < 16; ++y) {
      uint8_t* o = out + (cursorRow * 16 + y) * kScreenWidth + (text.wherex() - 1) * 8;
      for (int x = 0; x < 8; ++x) o[x] = 15;
    }
  }
}

void compose(const Graphics& graphics, const TextLayer& text, uint8_t* out) {
  composeRows(graphics, text, out, 0, TextLayer::kRows);
}

}  // namespace patedit
