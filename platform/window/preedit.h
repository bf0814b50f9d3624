#pragma once
// The text an input method is composing, shown at the text cursor until it commits:
// the window draws it over the screen; the editor sees only the committed text.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font.h"
#include "graphics.h"

namespace patedit {

// Where the composing text starts: the text cursor's cell (col, row from 1), moved
// left as far as needed for `text` to fit on the row.
int preeditLeft(int col, const std::string& text);

// Draws `text` (UTF-8) black on white with its first cell at the text cursor (col,
// row, from 1), underlined, into `frame` (640x400 colour numbers), with `glyphs`.
void drawPreedit(std::vector<uint8_t>& frame, font::Glyphs& glyphs, int col, int row,
                 const std::string& text);

}  // namespace patedit
