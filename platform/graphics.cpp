#include "graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "font/font.h"
#include "row_masks.h"

namespace patedit {

// Indexed by style, then by y & 7. In LTSLASH_FILL row 0 (0x01) sets x 7 and row 1 (0x02) sets x
// 6, so the stroke rises to the right.
const std::array<std::array<uint8_t, 8>, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SLASH_FILL
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BKSLASH_FILL
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
}};

namespace {

// The cursor arrow as a full-width 16x16 glyph: the text font's arrow is a narrow one.
constexpr uint8_t kArrowGlyph[32] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x08, 0x00, 0x10, 0x00,
    0x20, 0x00, 0x7F, 0xFE, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

constexpr int kNoGraphics = -1;  // grNoInitGraph

}  // namespace

Graphics::Graphics(Display& display, std::FILE* errors) : display_(display), errors_(errors) {}

void Graphics::initgraph(int16_t* driver, int16_t* mode, const char* /*path*/) {
  if (!display_.open()) {
    result_ = -2;  // grNotDetected
    if (driver) *driver = -2;
    return;
  }
  installed_ = true;
  result_ = 0;
  colour_ = 15;
  fillPattern_ = 1;
  fillColour_ = 15;
  pixels_.fill(0);
  drawnSinceClear_.fill(Columns{kScreenWidth, 0});
  wroteAll();
  if (driver) *driver = 8;  // PC-98 640x400, 16 colours
  if (mode) *mode = 0;
}

// Flushes before throwing, so the message is out even if the program ends on the exception.
void Graphics::needGraphics() {
  if (installed_) return;
  result_ = kNoGraphics;
  std::fputs("\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n", errors_);
  std::fflush(errors_);
  throw GraphicsNotInitialized();
}

void Graphics::cleardevice() {
  needGraphics();
  // Only the columns of each band drawn on since the clear before are cleared and
  // noted: a frontend then composes and compares again only those, not a screen mostly
  // black already.
  for (int band = 0; band < kBands; ++band) {
    Columns& drawn = drawnSinceClear_[static_cast<size_t>(band)];
    const int left = drawn.left / 8 * 8;
    const int right = std::min(kScreenWidth, (drawn.right + 7) / 8 * 8);
    if (left >= right) continue;
    const int top = band * kBandHeight;
    for (int y = top; y < top + kBandHeight; ++y) {
      std::memset(&pixels_[static_cast<size_t>(y * kScreenWidth + left)], 0,
                  static_cast<size_t>(right - left));
    }
    wrote(top, top + kBandHeight - 1, left, right - 1, true);
    drawn = Columns{kScreenWidth, 0};
  }
  ++clears_;
}

void Graphics::wrote(int top, int bottom, int left, int right, bool fills) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenHeight - 1);
  Columns columns{static_cast<int16_t>(std::clamp(left, 0, kScreenWidth)),
                  static_cast<int16_t>(std::clamp(right + 1, 0, kScreenWidth))};
  for (int band = top / kBandHeight; band <= bottom / kBandHeight && top <= bottom; ++band) {
    const uint32_t n = ++bandWrites_[static_cast<size_t>(band)];
    if (fills) {
      const int y0 = band * kBandHeight;
      columns.top = static_cast<int8_t>(std::max(top - y0, 0));
      columns.bottom = static_cast<int8_t>(std::min(bottom + 1 - y0, kBandHeight));
    }
    columns_[static_cast<size_t>(band)][n % kColumnLog] = columns;
    Columns& drawn = drawnSinceClear_[static_cast<size_t>(band)];
    drawn.left = std::min(drawn.left, columns.left);
    drawn.right = std::max(drawn.right, columns.right);
  }
}

bool Graphics::bandFilled(int band, uint32_t since, int left, int right) const {
  const uint32_t now = bandWrites_[static_cast<size_t>(band)];
  if (now - since > kColumnLog || left >= right) return false;
  const auto& log = columns_[static_cast<size_t>(band)];
  // First the cheap signs: one fill covers them all (a clear, an all-fill's bar), or
  // the fills' pixels do not even add up to the columns'.
  int area = 0;
  for (uint32_t n = since + 1; n != now + 1; ++n) {
    const Columns& c = log[n % kColumnLog];
    if (c.top == 0 && c.bottom == kBandHeight && c.left <= left && c.right >= right) return true;
    area += (c.bottom - c.top) * (std::min<int>(c.right, right) - std::max<int>(c.left, left));
  }
  if (area < (right - left) * kBandHeight) return false;
  // Then each row where a fill begins or ends (the rows between are alike): the fills
  // across it, taken from the left, must leave no gap.
  std::array<Columns, kColumnLog> fills;
  size_t count = 0;
  uint32_t edges = 1;  // bit y: a fill's first row or the row after its last
  for (uint32_t n = since + 1; n != now + 1; ++n) {
    const Columns& c = log[n % kColumnLog];
    if (c.top >= c.bottom || c.right <= left || c.left >= right) continue;
    edges |= 1U << c.top | 1U << c.bottom;
    size_t at = count++;
    for (; at > 0 && fills[at - 1].left > c.left; --at) fills[at] = fills[at - 1];
    fills[at] = c;
  }
  for (int y = 0; y < kBandHeight; ++y) {
    if (!(edges >> y & 1U)) continue;
    int reach = left;
    for (size_t i = 0; i < count && reach < right; ++i) {
      const Columns& c = fills[i];
      if (y < c.top || y >= c.bottom) continue;
      if (c.left > reach) return false;
      reach = std::max<int>(reach, c.right);
    }
    if (reach < right) return false;
  }
  return true;
}

void Graphics::wroteAll() {
  for (int band = 0; band < kBands; ++band) {
    const uint32_t n = ++bandWrites_[static_cast<size_t>(band)];
    columns_[static_cast<size_t>(band)][n % kColumnLog] = Columns{0, kScreenWidth, 0, kBandHeight};
  }
  ++clears_;
}

// Joins the ranges logged after `since`: with since 5 and a count of 8, drawings 6, 7 and 8. Equal
// counts give an empty range at 640. On false the outputs are left untouched.
bool Graphics::bandColumns(int band, uint32_t since, int* left, int* right) const {
  const uint32_t now = bandWrites_[static_cast<size_t>(band)];
  // Unsigned subtraction stays right when the count wraps past zero, and the loop ends on != for
  // the same reason.
  if (now - since > kColumnLog) return false;
  int l = kScreenWidth;
  int r = 0;
  for (uint32_t n = since + 1; n != now + 1; ++n) {
    const Columns& c = columns_[static_cast<size_t>(band)][n % kColumnLog];
    l = std::min(l, static_cast<int>(c.left));
    r = std::max(r, static_cast<int>(c.right));
  }
  *left = l;
  *right = std::max(l, r);
  return true;
}

// A second call does nothing, so the display is closed once for each time graphics mode was
// entered.
void Graphics::closegraph() {
  if (!installed_) return;
  installed_ = false;
  display_.close();
}

// Keeps the low 8 bits, so 261 becomes 5. Allowed before initgraph, which sets 15 again.
void Graphics::setcolor(int colour) { colour_ = static_cast<uint8_t>(colour); }

void Graphics::setfillstyle(int pattern, int colour) {
  // Keeps fillPattern_ a valid index for bar. A refused call leaves the fill colour unchanged too.
  if (pattern < 0 || pattern > 11) {
    result_ = -11;  // grError
    return;
  }
  fillPattern_ = pattern;
  fillColour_ = static_cast<uint8_t>(colour);
}

void Graphics::bar(int left, int top, int right, int bottom) {
  needGraphics();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth - 1);
  bottom = std::min(bottom, kScreenHeight - 1);
  if (left > right || top > bottom) return;  // wholly off the screen
  wrote(top, bottom, left, right, true);
  const auto& rows = kFillPatterns[static_cast<size_t>(fillPattern_)];
  const auto width = static_cast<size_t>(right - left + 1);
  const uint64_t colour = fillColour_ * kEachByte;
  // Patterns are anchored to the screen, so neighbouring bars join without a seam: each
  // of the pattern's eight rows as the words a row of this bar begins and ends with.
  uint64_t firsts[8];
  uint64_t lasts[8];
  for (size_t k = 0; k < 8; ++k) {
    uint64_t eight = 0;  // byte i: the pixel of a column whose x & 7 is i
    std::memcpy(&eight, kRowMasks[rows[k]].data(), 8);
    eight &= colour;
    firsts[k] = eightFrom(eight, left);
    lasts[k] = eightFrom(eight, left + static_cast<int>(width) - 8);
  }
  using Sixteen = uint64_t __attribute__((vector_size(16)));
  for (int y = top; y <= bottom; ++y) {
    uint8_t* row = &pixels_[static_cast<size_t>(y * kScreenWidth + left)];
    const uint64_t first = firsts[y & 7];
    if (width < 8) {
      std::memcpy(row, &first, width);
      continue;
    }
    size_t x = 0;
    if (width >= 32) {
      if (first == (first & 0xFF) * kEachByte) {  // one colour: the C library's fill
        std::memset(row, static_cast<int>(first & 0xFF), width);
        continue;
      }
      const Sixteen sixteen = {first, first};
      for (; x + 16 <= width; x += 16) std::memcpy(row + x, &sixteen, 16);
    }
    for (; x + 8 <= width; x += 8) std::memcpy(row + x, &first, 8);
    std::memcpy(row + width - 8, &lasts[y & 7], 8);  // over some already written
  }
}

uint64_t Graphics::eightFrom(uint64_t eight, int x) {
  const unsigned shift = 8 * static_cast<unsigned>(x & 7);
  return shift ? eight >> shift | eight << (64 - shift) : eight;
}

// Each edge is noted separately: a band crossed only by the two sides gets two log entries.
void Graphics::rectangle(int left, int top, int right, int bottom) {
  needGraphics();
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  needGraphics();
  // Level and upright lines, as the grid's are, without stepping: the same pixels.
  const bool straight = y1 == y2 || x1 == x2;
  wrote(std::min(y1, y2), std::max(y1, y2), std::min(x1, x2), std::max(x1, x2), straight);
  if (straight) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    if (left == right) {  // upright: one pixel a row
      for (int y = top; y <= bottom; ++y) pixels_[static_cast<size_t>(y * kScreenWidth + left)] = colour_;
      return;
    }
    for (int y = top; y <= bottom; ++y) {
      std::memset(&pixels_[static_cast<size_t>(y * kScreenWidth + left)], colour_,
                  static_cast<size_t>(right - left + 1));
    }
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1, colour_);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graphics::glyph(int x, int y, const uint8_t* rows, int bytesPerRow) {
  // Only the rows that set pixels are noted: a band that the glyph's blank rows cross
  // is left as it was.
  int first = 0;
  int last = 15;
  const auto blank = [&](int r) {
    for (int b = 0; b < bytesPerRow; ++b)
      if (rows[r * bytesPerRow + b]) return false;
    return true;
  };
  while (first <= last && blank(first)) ++first;
  while (last >= first && blank(last)) --last;
  if (first > last) return;  // a blank glyph draws nothing
  wrote(y + first, y + last, x, x + 8 * bytesPerRow - 1);
  if (x >= 0 && y >= 0 && x + 8 * bytesPerRow <= kScreenWidth && y + 16 <= kScreenHeight) {
    // Wholly on the screen: eight pixels at a time.
    for (int r = first; r <= last; ++r) {
      uint8_t* row = &pixels_[static_cast<size_t>((y + r) * kScreenWidth + x)];
      for (int b = 0; b < bytesPerRow; ++b) {
        if (const unsigned bits = rows[r * bytesPerRow + b]) inkEight(row + 8 * b, bits, colour_);
      }
    }
    return;
  }
  for (int r = 0; r < 16; ++r) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const unsigned bits = rows[r * bytesPerRow + b];
      for (int i = 0; i < 8; ++i) {
        if ((bits >> (7 - i)) & 1U) plot(x + b * 8 + i, y + r, colour_);
      }
    }
  }
}

void Graphics::outtextxy(int x, int y, const char* text) {
  needGraphics();
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    if (font::isLead(p[0]) && font::isTrail(p[1])) {
      glyph(x, y, p[0] == 0x81 && p[1] == 0xA9 ? kArrowGlyph : glyphs_.full(p[0], p[1]), 2);
      x += 16;
      p += 2;
    } else {
      glyph(x, y, font::kHalf[*p], 1);
      x += 8;
      p += 1;
    }
  }
}

}  // namespace patedit
