// Painting one cell, and the cursor arrow.
#include "editor.h"
#include "grid_geometry.h"
#include "texts.h"

namespace patedit {

namespace {

void barCell(Graphics& gfx, int col, int row) {
  const CellRect r = cellRect(col, row);
  gfx.bar(r.left, r.top, r.right, r.bottom);
}

void arrow(Graphics& gfx, int col, int row) {
  const GridPoint at = arrowAt(col, row);
  gfx.outtextxy(at.x, at.y, texts::kArrow);
}

}  // namespace

void Editor::fill() {
  if (allfill == 1) {  // repaint cell (c, cc) as the pattern holds it
    if (pattern.placestyle[c][cc] == 0 && pattern.place[c][cc] == 0) return;
    gfx.setfillstyle(pattern.placestyle[c][cc], pattern.place[c][cc]);
    barCell(gfx, c, cc);
    return;
  }
  pattern.place[sx][sy] = color;
  pattern.placestyle[sx][sy] = style;
  gfx.setfillstyle(style, color);
  barCell(gfx, sx, sy);
}

void Editor::yajirusi() {
  // A black arrow on the two solid fills it would vanish on.
  if (pattern.placestyle[sx][sy] == 1 && (pattern.place[sx][sy] == 15 || pattern.place[sx][sy] == 14)) {
    gfx.setcolor(0);
  }
  arrow(gfx, sx, sy);
  if (sxx != sx || syy != sy) {
    if (pattern.place[sxx][syy] == 0 && pattern.placestyle[sxx][syy] == 0) {
      // The glyph again in the background colour: the grid lines stay untouched.
      gfx.setcolor(0);
      arrow(gfx, sxx, syy);
    } else {
      gfx.setfillstyle(pattern.placestyle[sxx][syy], pattern.place[sxx][syy]);
      barCell(gfx, sxx, syy);
    }
  }
  gfx.setcolor(15);
}

}  // namespace patedit
