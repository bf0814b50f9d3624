#pragma once
// F1's key card: the keys in English, in a box over the middle of the screen. The
// window draws it over what it shows; the editor's layers never hold it.
#include <cstdint>
#include <vector>

#include "font/font.h"

namespace patedit {

// Where the card stands on the 640x400 screen, edges included.
struct CardBox {
  int left;
  int top;
  int right;
  int bottom;
};
CardBox keyCardBox();

// Draws the card into `frame` (640x400 colour numbers): a white frame line, text in
// white and yellow on blue, with `glyphs`.
void drawKeyCard(std::vector<uint8_t>& frame, font::Glyphs& glyphs);

}  // namespace patedit
