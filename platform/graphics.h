#pragma once
// The 640x400 graphics surface with the BGI operations the editor draws with. Pixels
// hold colour numbers (their low 8 bits); the display shows the low 4 bits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "font/font.h"
#include "palette.h"

namespace patedit {

class Display;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;
inline constexpr int kBandHeight = 16;                        // pixel rows of one text row
inline constexpr int kBands = kScreenHeight / kBandHeight;  // the screen in bands of one text row

// The 8x8 bitmaps of fill styles 0-11, a byte a row from the top, bit 7 leftmost.
extern const std::array<std::array<uint8_t, 8>, 12> kFillPatterns;
// The last of the styles z steps through: after 0-11, 12, the BGI's user-defined fill,
// which has no bitmap here.
inline constexpr int kLastStyle = 12;

// Whether fill style `style` (0-11) sets the screen's pixel (x, y): the styles are
// anchored to the screen's corner and repeat every 8 pixels either way.
inline bool fillStyleSets(int style, int x, int y) {
  const unsigned bits = kFillPatterns[static_cast<size_t>(style)][static_cast<size_t>(y & 7)];
  return ((bits >> (7 - (x & 7))) & 1U) != 0;
}

// Thrown after a drawing operation found graphics mode never entered; the program
// has then written the BGI error text and ends with status 255.
class GraphicsNotInitialized : public std::exception {
 public:
  const char* what() const noexcept override { return "graphics not initialized"; }
};

class Graphics {
 public:
  // The fill that bar uses: a pattern 0-11 and its colour.
  struct FillSettings {
    int pattern = 1;
    int colour = 15;
    bool operator==(const FillSettings&) const = default;
  };

  // `errors` receives the BGI error text of a drawing without graphics mode.
  explicit Graphics(Display& display, std::FILE* errors = stdout);

  // initgraph: detects the display and enters graphics mode; sets *mode on success.
  void initgraph(int16_t* driver, int16_t* mode, const char* path);
  // cleardevice: the whole screen to colour 0.
  void cleardevice();
  // closegraph: back to the mode from before initgraph.
  void closegraph();
  // setcolor: colour of line, rectangle and outtextxy.
  void setcolor(int colour);
  // setfillstyle: the fill of bar; a pattern outside 0-11 is refused and the last kept.
  void setfillstyle(int pattern, int colour);
  // getcolor, getfillsettings: the colour and the fill that drawing uses now.
  int getcolor() const { return colour_; }
  FillSettings getfillsettings() const { return {fillPattern_, fillColour_}; }
  // bar: the filled rectangle, edges included, without outline.
  void bar(int left, int top, int right, int bottom);
  // rectangle: the four edges, as by line.
  void rectangle(int left, int top, int right, int bottom);
  // line: one pixel wide, both ends included.
  void line(int x1, int y1, int x2, int y2);
  // outtextxy: Shift-JIS text with its top-left at (x, y), only the glyphs' pixels set.
  void outtextxy(int x, int y, const char* text);

  uint8_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * kScreenWidth + x)]; }
  const uint8_t* pixels() const { return pixels_.data(); }
  bool installed() const { return installed_; }
  // How often band `band` (kBandHeight pixel rows) has been drawn on: a frontend that
  // saw the same count before need not look at its pixels again.
  uint32_t bandWrites(int band) const { return bandWrites_[static_cast<size_t>(band)]; }
  // The columns [*left, *right) that the drawings on band `band` after its count of
  // `since` wrote to; false when they were more than the last kColumnLog drawings, and
  // the whole band is to be looked at.
  bool bandColumns(int band, uint32_t since, int* left, int* right) const;
  // Whether the fills on band `band` after its count of `since` (bars, clears, level and
  // upright lines: drawings that set every pixel they cover) cover every pixel of its
  // columns [left, right) on all its rows: the band was drawn whole there.
  bool bandFilled(int band, uint32_t since, int left, int right) const;
  static constexpr uint32_t kColumnLog = 64;
  // How often the whole screen has been cleared (initgraph, cleardevice). A clear notes
  // in each band only the columns (in eights) drawn on since the clear before.
  uint32_t clears() const { return clears_; }
  int graphresult() const { return result_; }

 private:
  void needGraphics();
  void plot(int x, int y, uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
      pixels_[static_cast<size_t>(y * kScreenWidth + x)] = colour;
  }
  void glyph(int x, int y, const uint8_t* rows, int bytesPerRow);
  // The eight pixels of a pattern row `eight` (its byte i the pixel of a column whose
  // x & 7 is i) as they stand from screen column `x` on.
  static uint64_t eightFrom(uint64_t eight, int x);
  // Notes a drawing on pixel rows top to bottom and columns left to right, all included,
  // clipped to the screen; `fills` when it set every pixel of that rectangle.
  void wrote(int top, int bottom, int left, int right, bool fills = false);
  void wroteAll();

  Display& display_;
  std::FILE* errors_;
  bool installed_ = false;
  int result_ = 0;
  uint8_t colour_ = 15;
  int fillPattern_ = 1;
  uint8_t fillColour_ = 15;
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<uint32_t, kBands> bandWrites_{};
  // The columns of each band's last kColumnLog drawings, by their count modulo the log.
  struct Columns {
    int16_t left = 0;
    int16_t right = kScreenWidth;  // one past the last
    // The band's pixel rows [top, bottom) that a fill set in those columns; none
    // (top == bottom) for a drawing that set only some of its pixels.
    int8_t top = 0;
    int8_t bottom = 0;
  };
  std::array<std::array<Columns, kColumnLog>, kBands> columns_{};
  // The columns of each band drawn on since the last clear: outside them it is black.
  std::array<Columns, kBands> drawnSinceClear_{};
  uint32_t clears_ = 0;
  font::Glyphs glyphs_;  // outtextxy's
};

}  // namespace patedit
