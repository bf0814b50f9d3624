#pragma once
// Where the tiles window opens: never over the editor's grid. Beside the editor's
// window where the desktop has room (3 x 3 tiles, else 2 x 2, at the largest whole
// scale that fits), the editor's window moved along when that makes the room; else
// over the editor's window beside its grid. Plain numbers, without SDL, so that every
// case is tried without a display.
#include "frame_diff.h"

namespace patedit {

// What a window manager puts around a window, in pixels a side (none without one).
struct WindowFrame {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The desktop as the tiles window finds it, in the desktop's pixels.
struct TilesRoom {
  Area desk;          // the usable part of the editor's display
  Area editor;        // the editor's window, inside its frame
  WindowFrame frame;  // around the editor's window, and so around the tiles window too
  Area grid;          // the editor's grid, where it shows on the desktop
  bool editorMoves = true;  // false when full screen or maximised
};

struct TilesPlace {
  Area tiles;          // the tiles window, inside its frame
  int count = 0;       // tiles across and down
  int scale = 0;       // the window's pixels a side of one pixel of a tile
  bool editorMoved = false;
  int editorX = 0;     // where the editor's window then goes, inside its frame
  int editorY = 0;
  bool operator==(const TilesPlace&) const = default;
};

// A tile's side at scale 1: 16 cells of 8 pixels.
inline constexpr int kTileSide = 128;

TilesPlace placeTiles(const TilesRoom& room);

}  // namespace patedit
