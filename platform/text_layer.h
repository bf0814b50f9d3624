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
  void showCursor(bool shown) { cursorShown_ = shown; }

 private:
  void put(uint8_t b);
  void newline();

  std::array<uint8_t, kCols * kRows> cells_ = blank();
  int col_ = 0;
  int row_ = 0;
  bool cursorShown_ = false;
  uint32_t changes_ = 0;

  static std::array<uint8_t, kCols * kRows> blank() {
    std::array<uint8_t, kCols * kRows> a{};
    a.fill(' ');
    return a;
  }
};

}  // namespace patedit
