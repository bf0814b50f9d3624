#pragma once
// The screen as the user sees it: the graphics with the text layer over them.
#include <cstdint>

#include "font/font.h"

namespace patedit {

class Graphics;
class TextLayer;

// Writes 640x400 colour numbers 0-15 to `out`: each pixel's low 4 bits, with the
// text's glyph pixels (and the cursor, while shown) in white, 15. The text's glyphs come
// from `glyphs`, the composing object's own.
void compose(const Graphics& graphics, const TextLayer& text, font::Glyphs& glyphs, uint8_t* out);

// Composes only text rows [firstRow, lastRow), 0-based, each a band (kBandHeight) high.
void composeRows(const Graphics& graphics, const TextLayer& text, font::Glyphs& glyphs, uint8_t* out,
                 int firstRow, int lastRow);

// The two halves of composeColumns below: the graphics' pixels (their low 4 bits) of
// text row `row`'s columns [left, right), then the text row over them. Each takes six
// arguments or fewer, all passed in registers, as a frontend composes at every key.
void copyColumns(const Graphics& graphics, uint8_t* out, int row, int left, int right);
void overlayRow(const TextLayer& text, font::Glyphs& glyphs, uint8_t* out, int row, int left,
                int right);

// Composes only the pixel columns [left, right) of text row `row`; both are multiples
// of 8, the width of a cell.
inline void composeColumns(const Graphics& graphics, const TextLayer& text, font::Glyphs& glyphs,
                           uint8_t* out, int row, int left, int right) {
  copyColumns(graphics, out, row, left, right);
  overlayRow(text, glyphs, out, row, left, right);
}

}  // namespace patedit
