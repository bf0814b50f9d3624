#include "compose.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "font/font.h"
#include "graphics.h"
#include "text_layer.h"

namespace patedit {

namespace {

// Each byte of a glyph's row as the eight pixels it covers: 0xFF under a set bit, the
// leftmost pixel from bit 7. A row is drawn with one load and one store.
constexpr std::array<std::array<uint8_t, 8>, 256> kRowMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> m{};
  for (size_t bits = 0; bits < 256; ++bits) {
    for (size_t i = 0; i < 8; ++i) m[bits][i] = (bits >> (7 - i)) & 1U ? 0xFF : 0;
  }
  return m;
}();
constexpr uint64_t kEachByte15 = 0x0F0F0F0F0F0F0F0FULL;

// Draws a glyph's pixels in white, only in the columns [left, right).
void overlay(uint8_t* out, int x, int y, const uint8_t* rows, int bytesPerRow, int left,
             int right) {
  for (int r = 0; r < kBandHeight; ++r) {
    uint8_t* o = out + (y + r) * kScreenWidth + x;
    for (int b = 0; b < bytesPerRow; ++b) {
      const unsigned bits = rows[r * bytesPerRow + b];
      if (!bits || x + b * 8 < left || x + b * 8 >= right) continue;
      uint64_t mask = 0;
      uint64_t pixels = 0;
      std::memcpy(&mask, kRowMasks[bits].data(), 8);
      std::memcpy(&pixels, o + b * 8, 8);
      pixels = (pixels & ~mask) | (mask & kEachByte15);  // white, 15, under the glyph
      std::memcpy(o + b * 8, &pixels, 8);
    }
  }
}

// The low 4 bits of the graphics' pixels [from, to), eight at a time (both are
// multiples of 8).
void copyLowBits(const uint8_t* px, uint8_t* out, size_t from, size_t to) {
  for (size_t i = from; i < to; i += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, px + i, 8);
    eight &= kEachByte15;
    std::memcpy(out + i, &eight, 8);
  }
}

// Text row `row` over the pixel columns [left, right). Its characters pair from the
// row's start whichever columns are drawn, so a double-byte character looks the same
// composed whole or in part.
void overlayRow(const TextLayer& text, uint8_t* out, int row, int left, int right) {
  const uint8_t* line = text.cells() + row * TextLayer::kCols;
  const int y = row * kBandHeight;
  for (int col = 0; col < TextLayer::kCols && col * 8 < right; ++col) {
    const uint8_t b = line[col];
    if (font::isLead(b) && col + 1 < TextLayer::kCols && font::isTrail(line[col + 1])) {
      if (col * 8 + 16 > left) {
        overlay(out, col * 8, y, font::fullGlyph(b, line[col + 1]), 2, left, right);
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

}  // namespace

void composeRows(const Graphics& graphics, const TextLayer& text, uint8_t* out, int firstRow,
                 int lastRow) {
  copyLowBits(graphics.pixels(), out, static_cast<size_t>(firstRow) * kBandHeight * kScreenWidth,
              static_cast<size_t>(lastRow) * kBandHeight * kScreenWidth);
  for (int row = firstRow; row < lastRow; ++row) overlayRow(text, out, row, 0, kScreenWidth);
}

void composeColumns(const Graphics& graphics, const TextLayer& text, uint8_t* out, int row,
                    int left, int right) {
  for (int y = row * kBandHeight; y < (row + 1) * kBandHeight; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    copyLowBits(graphics.pixels(), out, at + static_cast<size_t>(left),
                at + static_cast<size_t>(right));
  }
  overlayRow(text, out, row, left, right);
}

void compose(const Graphics& graphics, const TextLayer& text, uint8_t* out) {
  composeRows(graphics, text, out, 0, TextLayer::kRows);
}

}  // namespace patedit
