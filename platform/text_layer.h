#pragma once
// The 80x25 text layer shown over the graphics: Shift-JIS bytes, one a cell, and one
// cursor. A double-byte character takes two cells; blank cells let the graphics through.
#include <array>
#include <cstddef>
#include <cstdint>

namespace patedit {

class TextLayer {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  // clrscr: every cell blank, cursor to column 1, row 1.
  void clrscr();
  // gotoxy: cursor to (col, row), counted from 1; off-screen positions are ignored.
  void gotoxy(int col, int row);
  // Writes Shift-JIS bytes from the cursor on, wrapping at column 80 and scrolling
  // at the bottom; a double-byte character never splits over two rows.
  void write(const char* bytes, size_t n);
  void write(const char* text);

  // wherex/wherey: the cursor, counted from 1.
  int wherex() const { return col_ + 1; }
  int wherey() const { return row_ + 1; }
  uint8_t at(int col, int row) const { return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)]; }
  const uint8_t* cells() const { return cells_.data(); }
  bool cursorShown() const { return cursorShown_; }
  // How often the cells have been written, cleared or scrolled: a writer that saw the
  // same count after its own writes knows its text still stands where it put it.
  uint32_t changes() const { return changes_; }
  // The same for the cells of row `row` (0-based): one who saw the same count before
  // need not compare the row again.
  uint32_t rowChanges(int row) const { return rowChanges_[static_cast<size_t>(row)]; }

  TextLayer() = default;
  TextLayer(const TextLayer&) = default;
  // Takes the other layer's text; the counts move on from both, so that one who saw
  // this layer's counts before sees it changed.
  TextLayer& operator=(const TextLayer& other);
  void showCursor(bool shown) { cursorShown_ = shown; }

 private:
  void put(uint8_t b);
  void newline();

  std::array<uint8_t, kCols * kRows> cells_ = blank();
  int col_ = 0;
  int row_ = 0;
  bool cursorShown_ = false;
  uint32_t changes_ = 0;
  std::array<uint32_t, kRows> rowChanges_{};
  void changedAll();

  static std::array<uint8_t, kCols * kRows> blank() {
    std::array<uint8_t, kCols * kRows> a{};
    a.fill(' ');
    return a;
  }
};

}  // namespace patedit
