#pragma once
// Scripts of inputs for the editor on the headless screen (typed keys, the additions'
// keys, pointer events), and what the grid must show after a whole-pattern change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "editor_fixture.h"
#include "grid_geometry.h"
#include "png_export.h"

namespace patedit::test {

// A script of inputs: typed keys, the additions' keys and pointer events.
struct Script {
  std::vector<Key> keys;
  Script& type(std::string_view typed) {
    for (const Key& k : Headless::keysOf(typed)) keys.push_back(k);
    return *this;
  }
  Script& add(Addition addition, int code = 0) {
    keys.push_back({code, 0, addition});
    return *this;
  }
  Script& point(Pointer::Kind kind, int x, int y, PointerTool tool = PointerTool::Pencil) {
    Key k;
    k.pointer = {kind, tool, x, y};
    keys.push_back(k);
    return *this;
  }
  // A press and release in the middle of cell (col, row).
  Script& click(int col, int row, PointerTool tool = PointerTool::Pencil) {
    const CellRect r = cellRect(col, row);
    return point(Pointer::Kind::Press, r.left + 12, r.top + 12, tool)
        .point(Pointer::Kind::Release, r.left + 12, r.top + 12, tool);
  }
  // A drag with `tool` from the middle of one cell to the middle of another, in one
  // move, released there.
  Script& drag(GridCell from, GridCell to, PointerTool tool = PointerTool::Pencil) {
    const CellRect a = cellRect(from.col, from.row);
    const CellRect b = cellRect(to.col, to.row);
    return point(Pointer::Kind::Press, a.left + 12, a.top + 12, tool)
        .point(Pointer::Kind::Drag, b.left + 12, b.top + 12, tool)
        .point(Pointer::Kind::Release, b.left + 12, b.top + 12, tool);
  }
};

inline Script keys(std::string_view typed = "") { return Script{}.type(typed); }

// The pattern with colour `colour` in style `style` at the cells given.
inline Pattern with(std::initializer_list<GridCell> cells, int colour, int style) {
  Pattern p;
  for (const GridCell& c : cells) {
    p.place[c.col][c.row] = static_cast<int16_t>(colour);
    p.placestyle[c.col][c.row] = static_cast<int16_t>(style);
  }
  return p;
}

// The grid's pixels unlike a load of `shown`, but for the arrow's box in the cursor
// cell.
inline int pixelsUnlikeALoad(const EditorRun& r, const Pattern& shown) {
  const IndexedImage grid = renderGrid(shown);
  const GridPoint arrow = arrowAt(r.editor.sx, r.editor.sy);
  int wrong = 0;
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      const int sx = kGridLeft + x;
      const int sy = kGridTop + y;
      if (sx >= arrow.x && sx < arrow.x + 17 && sy >= arrow.y && sy < arrow.y + 16) continue;
      if (r.px(sx, sy) != grid.at(x, y)) ++wrong;
    }
  }
  return wrong;
}

// Whether the grid shows the pattern as a load draws it, but for the arrow's box in the
// cursor cell.
inline void expectDrawnAsLoaded(const EditorRun& r, const char* what) {
  EXPECT_EQ(pixelsUnlikeALoad(r, r.editor.pattern), 0) << what << ": pixels unlike a load of the pattern";
}

}  // namespace patedit::test
