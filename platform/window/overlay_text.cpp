/*
 * Draws text and boxes pixel by pixel into a frame, with plot doing the clipping for both. Text is
 * decoded from UTF-8 and codeOf turns each character into a font code; a code above 0xFF is a
 * glyph 16 pixels wide, others are 8. Measuring and drawing share that rule and must change
 * together.
 */
#include "overlay_text.h"

#include <string>

#include "font/font.h"
#include "graphics.h"
#include "utf8.h"

namespace patedit {

namespace {

void plot(std::vector<uint8_t>& frame, int x, int y, uint8_t colour) {
  // Without the test on x, a pixel at x = 640 would land at the start of the next row.
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
    frame[static_cast<size_t>(y * kScreenWidth + x)] = colour;
  }
}

// The Shift-JIS code of a character to draw, '?' when the font has none.
int codeOf(char32_t ch) {
  const int code = font::sjisOf(ch);
  if (code >= 0) return code;
  // Printable ASCII that the font's lookup does not map is still drawn by its own code.
  return ch >= 0x20 && ch < 0x7F ? static_cast<int>(ch) : '?';
}

}  // namespace

void fillOverlayBox(std::vector<uint8_t>& frame, int left, int top, int right, int bottom,
                    uint8_t colour) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) plot(frame, x, y, colour);
  }
}

int overlayTextWidth(std::string_view text) {
  int width = 0;
  // The copy gives decodeUtf8 the terminating zero that a string_view does not promise.
  for (const char32_t ch : decodeUtf8(std::string(text).c_str())) width += codeOf(ch) > 0xFF ? 16 : 8;
  return width;
}

int drawOverlayText(std::vector<uint8_t>& frame, font::Glyphs& glyphs, int x, int y,
                    std::string_view text, uint8_t foreground, uint8_t background) {
  for (const char32_t ch : decodeUtf8(std::string(text).c_str())) {
    const int code = codeOf(ch);
    const bool full = code > 0xFF;
    const int width = full ? 16 : 8;
    const uint8_t* rows = full ? glyphs.full(static_cast<uint8_t>(code >> 8),
                                             static_cast<uint8_t>(code & 0xFF))
                               : font::kHalf[code];
    const int bytesPerRow = full ? 2 : 1;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < width; ++c) {
        const uint8_t bits = rows[r * bytesPerRow + c / 8];
        // The leftmost pixel is the highest bit: column 10 of a wide glyph is bit 5 of the row's
        // second byte.
        const bool set = (bits >> (7 - c % 8)) & 1U;
        plot(frame, x + c, y + r, set ? foreground : background);
      }
    }
    x += width;
  }
  return x;
}

}  // namespace patedit
