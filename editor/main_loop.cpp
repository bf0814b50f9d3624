// Start-up, the reset sequence, the main loop and its key commands.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editor.h"
#include "grid_geometry.h"
#include "key_codes.h"
#include "texts.h"

namespace patedit {

namespace {

// The thirteen keys of the number row from 1 to the yen key, then q, w, e: colours 0-15.
constexpr char kColourKeys[] = "1234567890-^\\qwe";

}  // namespace

int Editor::main() {
  int16_t gd = 0;  // detect the display
  int16_t gm = 0;
  try {
    gfx.initgraph(&gd, &gm, "");
    style = 0;
    reset();
    if (startPattern) carryOver();
    if (loadOnStart) {
      loadNamed();
      if (fp) {
        std::fclose(fp);
        fp = nullptr;
      }
      yajirusi();
    }
    tellKept();
    history.restart(pattern);  // the pattern at the start is where undoing stops
    for (;;) {
      showMark();
      statusPanel();
      swatch();
      showTiles();
      const Key key = con.getInput();
      s = static_cast<int16_t>(key.code);
      if (notice) {  // a failure message stays until this key
        con.clrscr();
        notice = 0;
      }
      if (key.pointer.kind == Pointer::Kind::Nothing) endStroke();  // a key ends a stroke
      if (key.addition != Addition::Nothing || key.pointer.kind != Pointer::Kind::Nothing) {
        addition(key);
      } else if (!dispatch()) {
        break;
      } else {
        toolKey();  // what the described keys leave without effect, and Enter's images
      }
      if (!stroke) endStep();
    }
  } catch (const GraphicsNotInitialized&) {
    return 255;  // the BGI error text has been written
  } catch (const InputEnded&) {
    // The window was closed: end as Esc does.
  }
  keepUnsaved();
  shutDown();
  return 0;
}

void Editor::loadAfterStart(const char* name) {
  const size_t length = std::strlen(name);
  // A name cut short would name another file.
  if (length < sizeof filename) {
    std::memcpy(filename, name, length + 1);
  } else {
    filename[0] = '\0';
  }
  loadOnStart = true;
}

void Editor::reset() {
  con.clrscr();
  gfx.cleardevice();
  const GridPoint home = arrowAt(0, 0);
  gfx.outtextxy(home.x, home.y, texts::kArrow);
  for (c = 0; c < 16; ++c) {
    for (cc = 0; cc < 16; ++cc) {
      pattern.place[c][cc] = 0;
      pattern.placestyle[c][cc] = 0;
    }
  }
  color = 0;
  sx = 0;
  sy = 0;
  sxx = 0;
  syy = 0;
  flame();
}

void Editor::flame() {
  for (j = 0; j <= kGridCells; ++j) {
    gfx.line(kGridLeft, kGridTop + kCellSize * j, kGridRight, kGridTop + kCellSize * j);
    gfx.line(kGridLeft + kCellSize * j, kGridTop, kGridLeft + kCellSize * j, kGridLineBottom);
  }
}

void Editor::statusPanel() {
  const struct {
    int row;
    const char* text;
    int16_t value;
  } numbers[] = {
      {7, texts::kX, sx},
      {8, texts::kY, sy},
      {9, texts::kStyle, style},
      {10, texts::kColor, color},
      {12, texts::kHereColor, pattern.place[sx][sy]},
      {13, texts::kHereStyle, pattern.placestyle[sx][sy]},
  };
  static_assert(std::size(numbers) == std::size(PanelShown{}.values));
  // Where nothing else wrote on the text since the panel, only the numbers that
  // changed are written again, and the cursor is left where the whole panel leaves it.
  const bool standing = panelShown.textChanges == con.textChanges() && panelShown.cursorX > 0;
  for (size_t i = 0; i < std::size(numbers); ++i) {
    if (standing && panelShown.values[i] == numbers[i].value) continue;
    con.gotoxy(67, numbers[i].row);
    con.printf(numbers[i].text, numbers[i].value);
    panelShown.values[i] = numbers[i].value;
  }
  if (standing) {
    con.gotoxy(panelShown.cursorX, panelShown.cursorY);
  } else {
    int row = 15;
    for (const char* help : texts::kHelp) {
      con.gotoxy(67, row++);
      con.printf(help);
    }
    panelShown.cursorX = con.wherex();
    panelShown.cursorY = con.wherey();
  }
  panelShown.textChanges = con.textChanges();
}

void Editor::swatch() {
  gfx.setfillstyle(style, color);
  // Style 12 is refused and leaves the fill before it: what counts is the fill in effect.
  const SwatchLook look{gfx.getfillsettings(), gfx.getcolor(), gfx.clears()};
  if (look == swatchDrawn) return;
  swatchDrawn = look;
  gfx.bar(10, 200, 110, 300);
  gfx.rectangle(10, 200, 110, 300);
}

void Editor::move(int16_t& coordinate, int step, int limit) {
  if (coordinate == limit) return;
  sxx = sx;
  syy = sy;
  coordinate = static_cast<int16_t>(coordinate + step);
  yajirusi();
}

bool Editor::dispatch() {
  switch (s) {
    case keys::kUp:
    case 'H':  // also the second code of an IBM PC cursor key
      move(sy, -1, 0);
      break;
    case keys::kDown:
    case 'P':
      move(sy, +1, 15);
      break;
    case keys::kLeft:  // also Backspace and Ctrl+H
    case 'K':
      move(sx, -1, 0);
      break;
    case keys::kRight:
    case 'M':
      move(sx, +1, 15);
      break;
    case keys::kEsc:
      return false;
    case keys::kEnter:  // paint the cursor cell
      fill();
      yajirusi();
      break;
    case 'z':
      style = static_cast<int16_t>(style == kLastStyle ? 0 : style + 1);
      break;
    case 'r':  // eraser
      style = 0;
      color = 0;
      break;
    case 'd':  // pick up the cursor cell
      style = pattern.placestyle[sx][sy];
      color = pattern.place[sx][sy];
      break;
    case 'c':
      allClear();
      break;
    case 'f':
      allFill();
      break;
    case 's':
      saveCommand();
      break;
    case 'l':
      loadCommand();
      break;
    default:
      if (s > 0 && s < 128) {
        if (const char* key = std::strchr(kColourKeys, s)) {
          color = static_cast<int16_t>(key - kColourKeys);
        }
      }
      break;
  }
  return true;
}

void Editor::shutDown() {
  con.clrscr();
  gfx.cleardevice();
  gfx.closegraph();
}

}  // namespace patedit
