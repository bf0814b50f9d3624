/*
 * Paints a fixed table of two-column lines as a card into a frame. keyCardBox centres the card on
 * the screen and drawKeyCard draws at that same box, so the place reported and the place painted
 * agree. The box is filled first, because the text goes on top of it, one 16-pixel line for each
 * table entry.
 */
#include "key_card.h"

#include <array>

#include "graphics.h"
#include "overlay_text.h"

namespace patedit {

namespace {

constexpr uint8_t kBlue = 1;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

struct Line {
  const char* keys;  // in yellow, from the card's left margin
  const char* does;  // in white, from the second column
};

constexpr std::array<Line, 23> kLines = {{
    {"patedit keys", ""},
    {"cursor keys, Shift+HKPM", "move the arrow"},
    {"Ctrl+H J K L", "move left, down, up, right"},
    {"Enter", "paint the cell"},
    {"1 ... 0 - ^ \u00A5  q w e", "colour 0 ... 15"},
    {"z  a", "next / previous fill style"},
    {"r  d", "eraser / pick up the cell"},
    {"c  f", "clear / fill all (y/n)"},
    {"s  l", "save / load a file (y/n)"},
    {"Esc  F11", "quit / full screen"},
    {"F12  Shift+F12", "PNG of screen / of pattern"},
    {"Ctrl+Z  Ctrl+Y", "undo / redo (Ctrl+Shift+Z too)"},
    {"Ctrl(+Shift)+cursor keys", "move the pattern 1 (8) cells"},
    {"F3 F4  F5 Shift+F5", "flip / turn the pattern"},
    {"F2  b", "tiles window / bucket fill"},
    {"m, then o  u  U", "mark; line / box / filled box"},
    {"Ctrl+C  Ctrl+X  Ctrl+V", "copy / cut / paste"},
    {"F6  F7", "mirror (cycles) / wrap mode"},
    {"mouse, Shift, Ctrl", "paint / line / box"},
    {"Ctrl+Shift, right, middle", "filled box / pick up / bucket"},
    {"Ctrl+Z at a name", "the name used before"},
    {"Ctrl+R", "the unsaved pattern kept back"},
    {"Any key closes this card.", ""},
}};

constexpr int kMargin = 16;
// Key texts start at 16, so 27 half-width characters (216 pixels) fit before this column. Its own
// text has room for 30: 232 + 30 * 8 = 472, and the white edge starts at 478.
constexpr int kSecond = 232;  // the second column, from the card's left
constexpr int kWidth = 480;
// 23 lines * 16 + 32 = 400, the whole height of the screen, so one more line fails the assertion
// below.
constexpr int kHeight = static_cast<int>(kLines.size()) * 16 + 2 * kMargin;
static_assert(kHeight <= kScreenHeight, "the card's lines fit on the screen");

}  // namespace

CardBox keyCardBox() {
  const int left = (kScreenWidth - kWidth) / 2;
  const int top = (kScreenHeight - kHeight) / 2;
  return {left, top, left + kWidth - 1, top + kHeight - 1};
}

void drawKeyCard(std::vector<uint8_t>& frame, font::Glyphs& glyphs) {
  const CardBox box = keyCardBox();
  fillOverlayBox(frame, box.left, box.top, box.right, box.bottom, kWhite);
  // Two pixels in from each side, so that the white fill beneath remains as the frame line.
  fillOverlayBox(frame, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2, kBlue);
  int y = box.top + kMargin;
  for (const Line& line : kLines) {
    drawOverlayText(frame, glyphs, box.left + kMargin, y, line.keys, kYellow, kBlue);
    drawOverlayText(frame, glyphs, box.left + kSecond, y, line.does, kWhite, kBlue);
    y += 16;
  }
}

}  // namespace patedit
