#include "compose.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "font/font.h"
#include "graphics.h"
#include "row_masks.h"
#include "text_layer.h"

namespace patedit {

namespace {

constexpr uint64_t kEachByte15 = 0x0F0F0F0F0F0F0F0FULL;

// Draws a glyph's pixels in white, only in the columns [left, right).
void overlay(uint8_t* out, int x, int y, const uint8_t* rows, int bytesPerRow, int left,
             int right) {
  for (int r = 0; r < kBandHeight; ++r) {
    uint8_t* o = out + (y + r) * kScreenWidth + x;
    for (int b = 0; b < bytesPerRow; ++b) {
      const unsigned bits = rows[r * bytesPerRow + b];
      if (!bits || x + b * 8 < left || x + b * 8 >= right) continue;
      inkEight(o + b * 8, bits, 15);  // white under the glyph
    }
  }
}

// The low 4 bits of the graphics' pixels [from, to), sixteen at a time and then eight
// (both are multiples of 8).
void copyLowBits(const uint8_t* px, uint8_t* out, size_t from, size_t to) {
  using Sixteen = uint8_t __attribute__((vector_size(16)));
  size_t i = from;
  for (; i + 16 <= to; i += 16) {
    Sixteen sixteen;
    std::memcpy(&sixteen, px + i, 16);
    sixteen &= 15;
    std::memcpy(out + i, &sixteen, 16);
  }
  if (i < to) {
    uint64_t eight = 0;
    std::memcpy(&eight, px + i, 8);
    eight &= kEachByte15;
    std::memcpy(out + i, &eight, 8);
  }
}

}  // namespace

// Its characters pair from the row's start whichever columns are drawn, so a double-byte
// character looks the same composed whole or in part.
void overlayRow(const TextLayer& text, font::Glyphs& glyphs, uint8_t* out, int row, int left,
                int right) {
  const uint8_t* line = text.cells() + row * TextLayer::kCols;
  const int y = row * kBandHeight;
  // A byte that cannot lead a double-byte character ends whatever came before it: the
  // characters pair anew after the last one left of the columns drawn.
  int start = std::min(left / 8, TextLayer::kCols) - 1;
  while (start >= 0 && font::isLead(line[start])) --start;
  for (int col = start + 1; col < TextLayer::kCols && col * 8 < right; ++col) {
    // Eight blank cells at once: a blank leads no double-byte character.
    while (col + 8 <= TextLayer::kCols && std::memcmp(line + col, "        ", 8) == 0) col += 8;
    if (col >= TextLayer::kCols || col * 8 >= right) break;
    const uint8_t b = line[col];
    if (font::isLead(b) && col + 1 < TextLayer::kCols && font::isTrail(line[col + 1])) {
      if (col * 8 + 16 > left) {
        overlay(out, col * 8, y, glyphs.full(b, line[col + 1]), 2, left, right);
      }
      ++col;
    } else if (b != ' ' && col * 8 >= left) {
      overlay(out, col * 8, y, font::kHalf[b], 1, left, right);
    }
  }
  const int cursorX = (text.wherex() - 1) * 8;
  if (text.cursorShown() && text.wherey() - 1 == row && cursorX >= left && cursorX < right) {
    // The cursor is the cell's two bottom pixel rows.
    for (int r = kBandHeight - 2; r < kBandHeight; ++r) {
      std::memset(out + (y + r) * kScreenWidth + cursorX, 15, 8);
    }
  }
}

void composeRows(const Graphics& graphics, const TextLayer& text, font::Glyphs& glyphs, uint8_t* out,
                 int firstRow, int lastRow) {
  copyLowBits(graphics.pixels(), out, static_cast<size_t>(firstRow) * kBandHeight * kScreenWidth,
              static_cast<size_t>(lastRow) * kBandHeight * kScreenWidth);
  for (int row = firstRow; row < lastRow; ++row) overlayRow(text, glyphs, out, row, 0, kScreenWidth);
}

void copyColumns(const Graphics& graphics, uint8_t* out, int row, int left, int right) {
  for (int y = row * kBandHeight; y < (row + 1) * kBandHeight; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    copyLowBits(graphics.pixels(), out, at + static_cast<size_t>(left),
                at + static_cast<size_t>(right));
  }
}

void compose(const Graphics& graphics, const TextLayer& text, font::Glyphs& glyphs, uint8_t* out) {
  composeRows(graphics, text, glyphs, out, 0, TextLayer::kRows);
}

}  // namespace patedit
