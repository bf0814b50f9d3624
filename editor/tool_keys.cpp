// The drawing tools on keys the described dispatch leaves without effect: the bucket,
// the mark and what it gives (a line, rectangles, copy and cut), the paste, the
// previous style; and the modes (mirror, wrap) and the half-tile shifts. Each change
// of the pattern is drawn as a load draws it and ends as one step in the main loop.
#include "editor.h"
#include "grid_geometry.h"
#include "key_codes.h"
#include "tools.h"
#include "transforms.h"

namespace patedit {

namespace {

// The marked rectangle's outline, in a colour of its own over the grid lines.
constexpr int kMarkColour = 12;

}  // namespace

// Run after the described dispatch for the code it read: only codes it leaves without
// effect do anything here, and Enter, whose paint has mirror images.
void Editor::toolKey() {
  switch (s) {
    case keys::kEnter:
      paintImages(arrowCell());
      break;
    case 'b':  // the bucket
      take(painted(pattern, regionCells(pattern, arrowCell(), wrap), paint(), mirror));
      break;
    case 'm':
      if (mark) {
        dropMark();
      } else {
        mark = arrowCell();
        showStatus();
      }
      break;
    case 'o':
    case 'u':
    case 'U': {
      if (!mark) break;
      const CellSet cells = s == 'o' ? lineCells(*mark, arrowCell(), wrap)
                                     : rectangleCells(markedSpan(), s == 'U');
      dropMark();
      take(painted(pattern, cells, paint(), mirror));
      break;
    }
    case 'a':  // the previous style, as z backwards
      style = static_cast<int16_t>(style == 0 ? kLastStyle : style - 1);
      break;
    case keys::kCtrlC:
    case keys::kCtrlX: {
      const CellSpan span = markedSpan();
      clipboard = copied(pattern, span);
      dropMark();
      if (s == keys::kCtrlX) take(painted(pattern, rectangleCells(span, true), {}, Mirror::Off));
      break;
    }
    case keys::kCtrlV:
      if (clipboard.columns > 0) take(pasted(pattern, clipboard, arrowCell(), wrap, mirror));
      break;
    default:
      break;
  }
}

void Editor::modeKey(Addition addition) {
  using A = Addition;
  switch (addition) {
    case A::HalfShiftUp:
      take(shifted(pattern, 0, -kGridCells / 2));
      break;
    case A::HalfShiftDown:
      take(shifted(pattern, 0, kGridCells / 2));
      break;
    case A::HalfShiftLeft:
      take(shifted(pattern, -kGridCells / 2, 0));
      break;
    case A::HalfShiftRight:
      take(shifted(pattern, kGridCells / 2, 0));
      break;
    case A::WrapMode:
      wrap = !wrap;
      showStatus();
      break;
    case A::MirrorMode:
      mirror = static_cast<Mirror>((static_cast<int>(mirror) + 1) % 4);
      showStatus();
      break;
    default:
      break;
  }
}

// The mirror images of a cell just painted in the current colour and style, each
// painted as Enter paints a cell; the cell itself is left as it is.
void Editor::paintImages(GridCell cell) {
  const MirrorImages images = mirrorImages(cell, mirror);
  for (int i = 0; i < images.count; ++i) {
    const GridCell image = images.cells[i];
    pattern.place[image.col][image.row] = color;
    pattern.placestyle[image.col][image.row] = style;
    gfx.setfillstyle(style, color);
    const CellRect r = cellRect(image.col, image.row);
    gfx.bar(r.left, r.top, r.right, r.bottom);
  }
}

// `shown` drawn as a load draws it, the pattern staying what it is: a shape not yet
// painted.
void Editor::showPattern(const Pattern& shown) {
  const Pattern kept = pattern;
  pattern = shown;
  showAsLoaded();
  pattern = kept;
}

CellSpan Editor::markedSpan() const { return spanBetween(mark.value_or(arrowCell()), arrowCell(), wrap); }

void Editor::dropMark() {
  if (!mark) return;
  mark.reset();
  showStatus();
}

// While a mark is set the grid shows the rectangle from it to the arrow: drawn as a
// load draws the grid when the rectangle moved, and its outline again after every
// input (a cell painted or the arrow's restore paints over the lines). Once the mark
// is gone the grid is drawn as a load draws it, without the outline.
void Editor::showMark() {
  if (!mark) {
    if (markDrawn) {
      markDrawn.reset();
      showAsLoaded();
    }
    return;
  }
  const CellSpan span = markedSpan();
  if (markDrawn && *markDrawn != span) showAsLoaded();
  markDrawn = span;
  const CellSet cells = rectangleCells(span, true);
  gfx.setcolor(kMarkColour);
  for (int col = 0; col < kGridCells; ++col) {
    for (int row = 0; row < kGridCells; ++row) {
      if (!cells.has(col, row)) continue;
      // Each side that borders a cell outside the rectangle or the grid's edge, on its
      // grid line: the cells' insides stay as they are painted.
      const CellRect r = cellRect(col, row);
      if (col == 0 || !cells.has(col - 1, row)) gfx.line(r.left, r.top, r.left, r.bottom);
      if (col == kGridCells - 1 || !cells.has(col + 1, row)) gfx.line(r.right, r.top, r.right, r.bottom);
      if (row == 0 || !cells.has(col, row - 1)) gfx.line(r.left, r.top, r.right, r.top);
      if (row == kGridCells - 1 || !cells.has(col, row + 1)) gfx.line(r.left, r.bottom, r.right, r.bottom);
    }
  }
  gfx.setcolor(15);
}

}  // namespace patedit
