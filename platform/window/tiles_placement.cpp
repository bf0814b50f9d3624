#include "tiles_placement.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace patedit {

namespace {

int right(const Area& a) { return a.x + a.w; }
int bottom(const Area& a) { return a.y + a.h; }

// A window with its frame around it.
Area framed(const Area& inside, const WindowFrame& f) {
  return {inside.x - f.left, inside.y - f.top, inside.w + f.left + f.right,
          inside.h + f.top + f.bottom};
}

// `at` moved as little as it takes into [low, high], preferring low when it cannot be.
int clampInto(int at, int low, int high) { return std::max(low, std::min(at, high)); }

class Placer {
 public:
  explicit Placer(const TilesRoom& room) : room_(room), editor_(framed(room.editor, room.frame)) {}

  TilesPlace place() const {
    for (const int count : {3, 2}) {
      if (auto p = besideWindow(count)) return *p;
      if (room_.editorMoves) {
        if (auto p = withEditorMoved(count)) return *p;
      }
    }
    for (const int count : {3, 2, 1}) {
      if (auto p = beside(room_.grid, count)) return *p;
    }
    // A desktop smaller than the grid and one tile: a tile in its top-right corner.
    return at(right(room_.desk) - outerSide(1, 1, true), room_.desk.y, 1, 1);
  }

 private:
  // The outer size of `count` tiles at `scale`, across (or down).
  int outerSide(int count, int scale, bool across) const {
    const WindowFrame& f = room_.frame;
    return count * kTileSide * scale + (across ? f.left + f.right : f.top + f.bottom);
  }

  // The largest scale at which `count` tiles and their frame fit into w x h; 0 if none.
  int fitScale(int count, int w, int h) const {
    const WindowFrame& f = room_.frame;
    const int side = std::min(w - f.left - f.right, h - f.top - f.bottom);
    return side > 0 ? side / (count * kTileSide) : 0;
  }

  // The tiles window with its frame's top-left corner at (x, y).
  TilesPlace at(int x, int y, int count, int scale) const {
    const int side = count * kTileSide * scale;
    return {{x + room_.frame.left, y + room_.frame.top, side, side}, count, scale, false, 0, 0};
  }

  // Right of, left of, below or above `r` within the desk, level with it: the largest
  // scale of the four, the first of them at a tie.
  std::optional<TilesPlace> beside(const Area& r, int count) const {
    const Area& d = room_.desk;
    const int rightRoom = right(d) - right(r);
    const int leftRoom = r.x - d.x;
    const int belowRoom = bottom(d) - bottom(r);
    const int aboveRoom = r.y - d.y;
    const int scales[4] = {fitScale(count, rightRoom, d.h), fitScale(count, leftRoom, d.h),
                           fitScale(count, d.w, belowRoom), fitScale(count, d.w, aboveRoom)};
    const int best = static_cast<int>(std::max_element(scales, scales + 4) - scales);
    const int scale = scales[best];
    if (scale < 1) return std::nullopt;
    const int w = outerSide(count, scale, true);
    const int h = outerSide(count, scale, false);
    const int levelY = clampInto(r.y, d.y, bottom(d) - h);
    const int levelX = clampInto(r.x, d.x, right(d) - w);
    switch (best) {
      case 0: return at(right(r), levelY, count, scale);
      case 1: return at(r.x - w, levelY, count, scale);
      case 2: return at(levelX, bottom(r), count, scale);
      default: return at(levelX, r.y - h, count, scale);
    }
  }

  std::optional<TilesPlace> besideWindow(int count) const { return beside(editor_, count); }

  // The editor's window moved as little as makes the room beside it: across where the
  // desk is wide enough for both, else down.
  std::optional<TilesPlace> withEditorMoved(int count) const {
    const Area& d = room_.desk;
    const Area& e = editor_;
    const int across = e.h <= d.h ? fitScale(count, d.w - e.w, d.h) : 0;
    const int down = e.w <= d.w ? fitScale(count, d.w, d.h - e.h) : 0;
    if (across < 1 && down < 1) return std::nullopt;
    Area moved = e;
    if (across >= down) {
      const int w = outerSide(count, across, true);
      const int toLeft = std::min(e.x, right(d) - w - e.w);  // the tiles on the right
      const int toRight = std::max(e.x, d.x + w);            // or on the left
      moved.x = e.x - toLeft <= toRight - e.x ? toLeft : toRight;
      moved.y = clampInto(e.y, d.y, bottom(d) - e.h);
    } else {
      const int h = outerSide(count, down, false);
      const int up = std::min(e.y, bottom(d) - h - e.h);
      const int further = std::max(e.y, d.y + h);
      moved.y = e.y - up <= further - e.y ? up : further;
      moved.x = clampInto(e.x, d.x, right(d) - e.w);
    }
    std::optional<TilesPlace> p = beside(moved, count);
    if (!p) return std::nullopt;
    p->editorMoved = true;
    p->editorX = moved.x + room_.frame.left;
    p->editorY = moved.y + room_.frame.top;
    return p;
  }

  const TilesRoom& room_;
  Area editor_;  // the editor's window with its frame
};

}  // namespace

TilesPlace placeTiles(const TilesRoom& room) { return Placer(room).place(); }

}  // namespace patedit
