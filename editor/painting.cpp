// Painting one cell, and the cursor arrow.
#include "editor.h"
#include "texts.h"

namespace patedit {

void Editor::fill() {
  if (allfill == 1) {  // repaint cell (c, cc) as the pattern holds it
    if (placestyle[c][cc] == 0 && place[c][cc] == 0) return;
    gfx.setfillstyle(placestyle[c][cc], place[c][cc]);
    gfx.bar(128 + 24 * c, 7 + 24 * cc, 152 + 24 * c, 31 + 24 * cc);
    return;
  }
  place[sx][sy] = color;
  placestyle[sx][sy] = style;
  gfx.setfillstyle(style, color);
  gfx.bar(128 + 24 * sx, 7 + 24 * sy, 152 + 24 * sx, 31 + 24 * sy);
}

void Editor::yajirusi() {
  // A black arrow on the two solid fills it would vanish on.
  if (placestyle[sx][sy] == 1 && (place[sx][sy] == 15 || place[sx][sy] == 14)) gfx.setcolor(0);
  gfx.outtextxy(135 + 24 * sx, 15 + 24 * sy, texts::kArrow);
  if (sxx != sx || syy != sy) {
    if (place[sxx][syy] == 0 && placestyle[sxx][syy] == 0) {
      // The glyph again in the background colour: the grid lines stay untouched.
      gfx.setcolor(0);
      gfx.outtextxy(135 + 24 * sxx, 15 + 24 * syy, texts::kArrow);
    } else {
      gfx.setfillstyle(placestyle[sxx][syy], place[sxx][syy]);
      gfx.bar(128 + 24 * sxx, 7 + 24 * syy, 152 + 24 * sxx, 31 + 24 * syy);
    }
  }
  gfx.setcolor(15);
}

}  // namespace patedit
