/*
 * Keeps the cells in one flat array, row after row, with a cursor counted from 0 inside and from 1
 * outside. write splits text into characters and hands the bytes to put, which leaves wrapping and
 * scrolling to newline. The change counts rise without comparing cells, so writing the same text
 * again counts too.
 */
#include "text_layer.h"

#include <algorithm>
#include <cstring>

#include "font/font.h"

namespace patedit {

TextLayer& TextLayer::operator=(const TextLayer& other) {
  // Both layers may stand at 5 with different cells; taking over the 5 would hide the change, so
  // the count becomes 6.
  const uint32_t changes = std::max(changes_, other.changes_) + 1;
  std::array<uint32_t, kRows> rows{};
  for (size_t r = 0; r < rows.size(); ++r) rows[r] = std::max(rowChanges_[r], other.rowChanges_[r]) + 1;
  cells_ = other.cells_;
  col_ = other.col_;
  row_ = other.row_;
  cursorShown_ = other.cursorShown_;
  changes_ = changes;
  rowChanges_ = rows;
  return *this;
}

void TextLayer::changedAll() {
  for (uint32_t& n : rowChanges_) ++n;
}

void TextLayer::clrscr() {
  ++changes_;
  changedAll();
  cells_.fill(' ');
  col_ = 0;
  row_ = 0;
}

void TextLayer::gotoxy(int col, int row) {
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  col_ = col - 1;
  row_ = row - 1;
}

void TextLayer::newline() {
  col_ = 0;
  if (++row_ < kRows) return;
  row_ = kRows - 1;
  changedAll();  // every row moves up
  std::memmove(cells_.data(), cells_.data() + kCols, kCols * (kRows - 1));
  std::fill(cells_.end() - kCols, cells_.end(), static_cast<uint8_t>(' '));
}

void TextLayer::put(uint8_t b) {
  cells_[static_cast<size_t>(row_ * kCols + col_)] = b;
  ++rowChanges_[static_cast<size_t>(row_)];
  // Filling column 80 of the bottom row scrolls at once, not at the next byte.
  if (++col_ == kCols) newline();
}

void TextLayer::write(const char* bytes, size_t n) {
  ++changes_;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\n') {
      newline();
    } else if (p[i] == '\r') {
      col_ = 0;
    } else if (font::isLead(p[i]) && i + 1 < n && font::isTrail(p[i + 1])) {
      // In the last column the pair would split, so it wraps first; the skipped cell keeps what it
      // held.
      if (col_ == kCols - 1) newline();
      put(p[i]);
      put(p[++i]);
    } else {
      put(p[i]);
    }
  }
}

void TextLayer::write(const char* text) { write(text, std::strlen(text)); }

}  // namespace patedit
