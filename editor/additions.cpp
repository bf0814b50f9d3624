// Beyond the described keys: undo and redo, the pattern's moves, the tiles view and
// the unsaved mark; the tools' keys are tool_keys.cpp's, the pointer pointer.cpp's. Only inputs that the main loop's dispatch leaves without
// effect come here, and none while a prompt or the name line waits.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor.h"
#include "frame_diff.h"
#include "grid_geometry.h"
#include "pattern_picture.h"
#include "transforms.h"

namespace patedit {

namespace {

// The cells whose looks differ between `before` and `after`; none (0 columns) when
// they are the same.
CellSpan changedCells(const CellLook before[16][16], const CellLook after[16][16]) {
  int left = kGridCells;
  int top = kGridCells;
  int right = -1;
  int bottom = -1;
  for (int c = 0; c < kGridCells; ++c) {
    for (int cc = 0; cc < kGridCells; ++cc) {
      if (before[c][cc] == after[c][cc]) continue;
      left = std::min(left, c);
      right = std::max(right, c);
      top = std::min(top, cc);
      bottom = std::max(bottom, cc);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void Editor::addition(const Key& key) {
  using A = Addition;
  if (key.pointer.kind != Pointer::Kind::Nothing) {
    pointer(key.pointer);
    return;
  }
  switch (key.addition) {
    case A::Undo:
    case A::Redo:
      if (key.addition == A::Undo ? history.undo(pattern) : history.redo(pattern)) {
        showAsLoaded();
        showUnsaved();
      }
      break;
    case A::Tiles:
      tiles.toggleTiles();
      break;
    case A::ShiftUp:
      take(shifted(pattern, 0, -1));
      break;
    case A::ShiftDown:
      take(shifted(pattern, 0, 1));
      break;
    case A::ShiftLeft:
      take(shifted(pattern, -1, 0));
      break;
    case A::ShiftRight:
      take(shifted(pattern, 1, 0));
      break;
    case A::FlipLeftRight:
      take(flippedLeftRight(pattern));
      break;
    case A::FlipTopBottom:
      take(flippedTopBottom(pattern));
      break;
    case A::RotateClockwise:
      take(rotatedClockwise(pattern));
      break;
    case A::RotateAnticlockwise:
      take(rotatedAnticlockwise(pattern));
      break;
    case A::HalfShiftUp:
    case A::HalfShiftDown:
    case A::HalfShiftLeft:
    case A::HalfShiftRight:
    case A::WrapMode:
    case A::MirrorMode:
      modeKey(key.addition);
      break;
    case A::PatternPicture:
      pictures.savePicture(renderCells(pattern, kDefaultCell));
      break;
    case A::BringBack:
      bringBack();
      break;
    case A::ChooseStyle:
      if (key.value <= kLastStyle) style = key.value;
      break;
    case A::Nothing:
      break;
  }
}

void Editor::take(const Pattern& moved) {
  pattern = moved;
  showAsLoaded();
}

// The grid as a load draws it: the grid lines on a cleared screen, every cell that is
// not empty, then the arrow.
void Editor::showAsLoaded() {
  gfx.cleardevice();
  flame();
  repaintAll();
  yajirusi();
  markDrawn.reset();  // a mark still set is outlined again before the next key
}

void Editor::endStep() {
  if (history.commit(pattern)) showUnsaved();
}

// Only the cells whose looks changed are drawn again, and the view told where.
void Editor::showTiles() {
  if (!tiles.tilesShown() || (tileShown && *tileShown == pattern)) return;
  CellLook looks[16][16];
  cellLooks(pattern, looks);
  CellSpan changed{0, 0, kGridCells, kGridCells};
  if (tileShown) {
    changed = changedCells(tileLooks, looks);
    drawLooks(looks, kDefaultCell, tile, changed);
  } else {
    tile = renderCells(pattern, kDefaultCell);
  }
  std::memcpy(tileLooks, looks, sizeof tileLooks);
  tileShown = pattern;
  tiles.showTile(tile, {changed.left * kDefaultCell, changed.top * kDefaultCell,
                        changed.columns * kDefaultCell, changed.rows * kDefaultCell});
}

void Editor::startFrom(const Pattern& carried, const Pattern& lastSaved, const char* name) {
  startPattern = carried;
  saved = lastSaved;
  const size_t length = std::strlen(name);
  if (length < sizeof filename) std::memcpy(filename, name, length + 1);
}

// The pattern startFrom() gave, drawn as a load draws it, and the file named before.
void Editor::carryOver() {
  pattern = *startPattern;
  showAsLoaded();
  fileShown = {filename, pattern != saved, modes()};  // before the start tells of a kept one
  if (!fileShown.name.empty() || fileShown.unsaved) fileStatus.showFileStatus(fileShown);
}

void Editor::showUnsaved() {
  const bool unsaved = pattern != saved;
  if (unsaved == fileShown.unsaved) return;
  fileShown.unsaved = unsaved;
  fileStatus.showFileStatus(fileShown);
}

// The modes as they now stand, with the file, when they changed.
void Editor::showStatus() {
  if (fileShown.modes == modes()) return;
  fileShown.modes = modes();
  fileStatus.showFileStatus(fileShown);
}

}  // namespace patedit
