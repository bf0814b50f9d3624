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
void overlay(uint8_t* out, int x, int y, const uint8_t* rows, int bytesPerRow, int left = 0,
             int right = kScreenWidth) {
  for (int r = 0; r < 16; ++r) {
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

}  // namespace

void composeRows(const Graphics& graphics, const TextLayer& text, uint8_t* out, int firstRow,
                 int lastRow) {
  const uint8_t* px = graphics.pixels();
  // The low 4 bits of every pixel, eight at a time (a row is a whole number of eights).
  for (size_t i = static_cast<size_t>(firstRow) * 16 * kScreenWidth;
       i < static_cast<size_t>(lastRow) * 16 * kScreenWidth; i += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, px + i, 8);
    eight &= kEachByte15;
    std::memcpy(out + i, &eight, 8);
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

void composeColumns(const Graphics& graphics, const TextLayer& text, uint8_t* out, int row,
                    int left, int right) {
  const uint8_t* px = graphics.pixels();
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    for (size_t i = at + static_cast<size_t>(left); i < at + static_cast<size_t>(right); i += 8) {
      uint64_t eight = 0;
      std::memcpy(&eight, px + i, 8);
      eight &= kEachByte15;
      std::memcpy(out + i, &eight, 8);
    }
  }
  // The row's characters paired from its start, as composeRows pairs them; only those
  // in the columns are drawn.
  const uint8_t* line = text.cells() + row * TextLayer::kCols;
  for (int col = 0; col < right / 8; ++col) {
    const uint8_t b = line[col];
    if (font::isLead(b) && col + 1 < TextLayer::kCols && font::isTrail(line[col + 1])) {
      if (col * 8 + 16 > left)
        overlay(out, col * 8, row * 16, font::fullGlyph(b, line[col + 1]), 2, left, right);
      ++col;
    } else if (b != ' ' && col * 8 >= left) {
      overlay(out, col * 8, row * 16, font::kHalf[b], 1, left, right);
    }
  }
  const int cursorX = (text.wherex() - 1) * 8;
  if (text.cursorShown() && text.wherey() - 1 == row && cursorX >= left && cursorX < right) {
    for (int y = 14; y < 16; ++y) std::memset(out + (row * 16 + y) * kScreenWidth + cursorX, 15, 8);
  }
}

void compose(const Graphics& graphics, const TextLayer& text, uint8_t* out) {
  composeRows(graphics, text, out, 0, TextLayer::kRows);
}

}  // namespace patedit
