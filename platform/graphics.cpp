/*
 * Draws bars, lines and text into a buffer of one colour byte per pixel and keeps, for each 16-row
 * band, a count of drawings and a log of the columns they covered. Drawing calls first pass
 * needGraphics, which throws until initgraph has succeeded. They then report their extent through
 * wrote and set pixels clipped to the screen. A frontend compares bandWrites with the count it saw
 * before and asks bandColumns which columns to look at again.
 */
#include "graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "font/font.h"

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

// A failed open changes only the result and *driver. Success resets colour, fill and pixels, and
// either pointer may be null.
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
  // The counts are raised, not reset, so a frontend holding an older count still sees every band
  // as changed.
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
  // Only the columns of each band that hold anything are cleared and noted: a frontend
  // then composes and compares again only those, not a screen mostly black already.
  for (int band = 0; band < kBands; ++band) {
    const int top = band * kBandHeight;
    int left = kScreenWidth;
    int right = 0;
    for (int y = top; y < top + kBandHeight; ++y) {
      const uint8_t* row = &pixels_[static_cast<size_t>(y * kScreenWidth)];
      for (int x = 0; x < kScreenWidth; x += 8) {
        // Eight pixels are tested as one word, which is zero only when all of them are colour 0.
        uint64_t eight = 0;
        std::memcpy(&eight, row + x, 8);
        if (eight == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x + 8);
      }
    }
    // A band that is already empty keeps its count, so no frontend composes it again.
    if (left >= right) continue;
    for (int y = top; y < top + kBandHeight; ++y) {
      std::memset(&pixels_[static_cast<size_t>(y * kScreenWidth + left)], 0,
                  static_cast<size_t>(right - left));
    }
    wrote(top, top + kBandHeight - 1, left, right - 1);
  }
  ++clears_;
}

// Rows 10 to 40 raise the counts of bands 0, 1 and 2. Columns are clipped too, but a drawing
// wholly to the left or right still counts, with an empty range.
void Graphics::wrote(int top, int bottom, int left, int right) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenHeight - 1);
  const Columns columns{static_cast<int16_t>(std::clamp(left, 0, kScreenWidth)),
                        static_cast<int16_t>(std::clamp(right + 1, 0, kScreenWidth))};
  // The test of top against bottom matters above the screen: a bottom of -5 divides to band 0,
  // which would otherwise be noted.
  for (int band = top / kBandHeight; band <= bottom / kBandHeight && top <= bottom; ++band) {
    // Raised before use, so drawing number n sits in slot n % kColumnLog, where bandColumns looks
    // for it.
    const uint32_t n = ++bandWrites_[static_cast<size_t>(band)];
    columns_[static_cast<size_t>(band)][n % kColumnLog] = columns;
  }
}

void Graphics::wroteAll() {
  for (int band = 0; band < kBands; ++band) {
    const uint32_t n = ++bandWrites_[static_cast<size_t>(band)];
    // A default Columns covers the full width.
    columns_[static_cast<size_t>(band)][n % kColumnLog] = Columns{};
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

// Corners may come in either order. Pixels the pattern leaves unset become colour 0, so a bar
// covers what was beneath it.
void Graphics::bar(int left, int top, int right, int bottom) {
  needGraphics();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth - 1);
  bottom = std::min(bottom, kScreenHeight - 1);
  if (left > right || top > bottom) return;  // wholly off the screen
  wrote(top, bottom, left, right);
  const auto& rows = kFillPatterns[static_cast<size_t>(fillPattern_)];
  for (int y = top; y <= bottom; ++y) {
    // Patterns are anchored to the screen, so neighbouring bars join without a seam.
    const unsigned bits = rows[static_cast<size_t>(y & 7)];
    uint8_t* row = &pixels_[static_cast<size_t>(y * kScreenWidth)];
    if (bits == 0 || bits == 0xFF) {
      std::memset(row + left, bits ? fillColour_ : 0, static_cast<size_t>(right - left + 1));
      continue;
    }
    uint8_t period[8];
    // One pattern row repeats every 8 pixels, so it is worked out once and indexed by x & 7. Style
    // 3 at y 0 colours x 7, 15, 23 and so on.
    for (int i = 0; i < 8; ++i) period[i] = fillStyleSets(fillPattern_, i, y) ? fillColour_ : 0;
    for (int x = left; x <= right; ++x) row[x] = period[x & 7];
  }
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
  // The unclipped bounding box will do, as wrote clips it.
  wrote(std::min(y1, y2), std::max(y1, y2), std::min(x1, x2), std::max(x1, x2));
  // Level and upright lines, as the grid's are, without stepping: the same pixels.
  if (y1 == y2 || x1 == x2) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y) {
      std::memset(&pixels_[static_cast<size_t>(y * kScreenWidth + left)], colour_,
                  static_cast<size_t>(right - left + 1));
    }
    return;
  }
  // Bresenham's algorithm, with dy held negative so one error term serves both axes. From (0,0) to
  // (4,2) it plots (0,0), (1,1), (2,1), (3,2), (4,2).
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // plot drops points off the screen, so stepping goes on through them and the visible part
    // keeps its shape.
    plot(x1, y1, colour_);
    if (x1 == x2 && y1 == y2) break;
    // Taken once, so both tests see the error from before this step.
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

// Sets only the pixels of 1 bits, bit 7 leftmost, and leaves the background between them. The
// whole cell is noted as drawn.
void Graphics::glyph(int x, int y, const uint8_t* rows, int bytesPerRow) {
  wrote(y, y + 15, x, x + 8 * bytesPerRow - 1);
  for (int r = 0; r < 16; ++r) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const unsigned bits = rows[r * bytesPerRow + b];
      for (int i = 0; i < 8; ++i) {
        if ((bits >> (7 - i)) & 1U) plot(x + b * 8 + i, y + r, colour_);
      }
    }
  }
}

// The text must end in a zero byte. Nothing wraps: characters past the right edge are clipped.
// Each is noted on its own, so 65 in one band since a frontend last looked exceed the log, and
// bandColumns then returns false.
void Graphics::outtextxy(int x, int y, const char* text) {
  needGraphics();
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    // p[0] is not zero here, so p[1] is at worst the terminator. A lead byte without a valid trail
    // is drawn as a single-byte character.
    if (font::isLead(p[0]) && font::isTrail(p[1])) {
      glyph(x, y, p[0] == 0x81 && p[1] == 0xA9 ? kArrowGlyph : font::fullGlyph(p[0], p[1]), 2);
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
