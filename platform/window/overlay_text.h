#pragma once
// Text that the window draws over the screen, outside the editor's layers (the key
// card, the text an input method is composing): Unifont glyphs into a 640x400 frame of
// colour numbers. No SDL here, so the tests draw the same.
#include <cstdint>
#include <string_view>
#include <vector>

#include "font/font.h"

namespace patedit {

// Draws UTF-8 `text` with its top-left at (x, y): every glyph cell in `background`,
// the glyph's pixels in `foreground`; a character without a glyph shows as '?'.
// Returns the x after the last glyph. Pixels outside the frame are left out. The
// double-byte glyphs come from `glyphs`, the drawing object's own.
int drawOverlayText(std::vector<uint8_t>& frame, font::Glyphs& glyphs, int x, int y,
                    std::string_view text, uint8_t foreground, uint8_t background);

// The width in pixels of `text` as drawOverlayText draws it.
int overlayTextWidth(std::string_view text);

// A rectangle of colour numbers, edges included, clipped to the frame.
void fillOverlayBox(std::vector<uint8_t>& frame, int left, int top, int right, int bottom,
                    uint8_t colour);

}  // namespace patedit
