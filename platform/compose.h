#pragma once
// The screen as the user sees it: the graphics with the text layer over them.
#include <cstdint>

namespace patedit {

class Graphics;
class TextLayer;

// Writes 640x400 colour numbers 0-15 to `out`: each pixel's low 4 bits, with the
// text's glyph pixels (and the cursor, while shown) in white, 15.
void compose(const Graphics& graphics, const TextLayer& text, uint8_t* out);

// Composes only text rows [firstRow, lastRow), 0-based, each a band (kBandHeight) high.
void composeRows(const Graphics& graphics, const TextLayer& text, uint8_t* out, int firstRow,
                 int lastRow);

// Composes only the pixel columns [left, right) of text row `row`; both are multiples
// of 8, the width of a cell.
void composeColumns(const Graphics& graphics, const TextLayer& text, uint8_t* out, int row,
                    int left, int right);

}  // namespace patedit
