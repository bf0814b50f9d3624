#include "text_layer.h"

#include <algorithm>
#include <cstring>

#include "font/font.h"

namespace patedit {

void TextLayer::clrscr() {
  ++changes_;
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
  std::memmove(cells_.data(), cells_.data() + kCols, kCols * (kRows - 1));
  std::fill(cells_.end() - kCols, cells_.end(), static_cast<uint8_t>(' '));
}

void TextLayer::put(uint8_t b) {
  cells_[static_cast<size_t>(row_ * kCols + col_)] = b;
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
