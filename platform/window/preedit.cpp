/*
 * Places the composing text by its drawn width, then paints it and its underline.
 */
#include "preedit.h"

#include <algorithm>

#include "overlay_text.h"

namespace patedit {

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 15;

}  // namespace

int preeditLeft(int col, const std::string& text) {
  // Four wide characters at column 79 start at min(624, 640 - 64) = 576; text wider than the
  // screen starts at 0.
  return std::max(0, std::min((col - 1) * 8, kScreenWidth - overlayTextWidth(text)));
}

void drawPreedit(std::vector<uint8_t>& frame, font::Glyphs& glyphs, int col, int row,
                 const std::string& text) {
  if (text.empty()) return;
  const int x = preeditLeft(col, text);
  const int y = (row - 1) * 16;
  const int end = drawOverlayText(frame, glyphs, x, y, text, kBlack, kWhite);
  fillOverlayBox(frame, x, y + 15, end - 1, y + 15, kBlack);
}

}  // namespace patedit
