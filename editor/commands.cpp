// The confirmation prompt and the two whole-pattern commands.
#include "editor.h"
#include "grid_geometry.h"
#include "texts.h"

namespace patedit {

bool Editor::confirm() {
  bool yes = false;
  YorN = 0;
  while (YorN == 0) {
    const int key = con.getch();  // compared only: s keeps the command's key
    if (key == 'y') {
      yes = true;
      YorN = 1;
    } else if (key == 'n') {
      YorN = 1;
    }
  }
  return yes;
}

void Editor::allClear() {
  con.gotoxy(67, 2);
  con.cprintf(texts::kClearAsk);
  con.gotoxy(67, 3);
  con.cprintf(texts::kClearYesNo);
  if (confirm()) {
    reset();  // clears the text layer too
  } else {
    con.clrscr();
  }
}

void Editor::allFill() {
  int row = 2;
  for (const char* line : texts::kFillAsk) {
    con.gotoxy(67, row++);
    con.cprintf(line);
  }
  con.gotoxy(67, 5);
  con.cprintf(texts::kYesNo);
  if (confirm()) {
    allfill = 1;
    for (c = 0; c < 16; ++c) {
      for (cc = 0; cc < 16; ++cc) {
        pattern.place[c][cc] = color;
        pattern.placestyle[c][cc] = style;
      }
    }
    // Every cell alike: one bar over the grid sets the pixels that each cell's bar, as
    // fill() draws it, would set one after another.
    if (color != 0 || style != 0) {
      gfx.setfillstyle(style, color);
      gfx.bar(kGridLeft, kGridTop, kGridRight, kGridBottom);
    }
    allfill = 0;
    if (color == 0 && style == 0) {
      // Every cell is empty now, and repainting skips empty cells: show a fresh grid.
      gfx.cleardevice();
      flame();
    }
    yajirusi();
  }
  con.clrscr();
  yajirusi();
}

void Editor::repaintAll() {
  allfill = 1;
  for (c = 0; c < 16; ++c) {
    for (cc = 0; cc < 16; ++cc) fill();
  }
  allfill = 0;
}

}  // namespace patedit
