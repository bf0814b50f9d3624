#pragma once
// Runs an editor over the headless screen with a script of keys, and reads back the
// screen it showed at its last wait for a key.
#include <string>
#include <string_view>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "key_codes.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit::test {

// The keys' codes as bytes of a script of keys.
inline constexpr char kUp = keys::kUp, kDown = keys::kDown, kLeft = keys::kLeft,
                      kRight = keys::kRight, kEnter = keys::kEnter, kEsc = keys::kEsc;

struct EditorRun {
  explicit EditorRun(std::vector<Key> keys, Disk* disk = nullptr);
  explicit EditorRun(std::string_view keys, Disk* disk = nullptr)
      : EditorRun(Headless::keysOf(keys), disk) {}

  uint8_t px(int x, int y) const { return display.frameAt(x, y); }
  // `n` bytes of text row `row` from column `col`, as the last wait showed them.
  std::string text(int col, int row, int n) const;
  // Whether the interior of cell (col, row) shows `style`'s bitmap in `colour`; on
  // the cursor cell the arrow's box is left out.
  bool cellShows(int col, int row, int style, int colour) const;
  // Whether the whole inside of the swatch's outline shows `style`'s bitmap in `colour`.
  bool swatchShows(int style, int colour) const;
  // Whether the arrow's own pixels stand in cell (col, row) in `colour`.
  bool arrowIn(int col, int row, int colour) const;

  Headless display;
  Screen screen;
  Disk realDisk;
  Editor editor;
  int status;
};

// The pixels the arrow sets, relative to its position.
std::vector<std::pair<int, int>> arrowPixels();

}  // namespace patedit::test
