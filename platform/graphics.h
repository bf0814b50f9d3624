#pragma once
// The 640x400 graphics surface with the BGI operations the editor draws with. Pixels
// hold colour numbers (their low 8 bits); the display shows the low 4 bits.
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "palette.h"

namespace patedit {

class Display;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// The 8x8 bitmaps of fill styles 0-11, a byte a row from the top, bit 7 leftmost.
extern const std::array<std::array<uint8_t, 8>, 12> kFillPatterns;

// Thrown after a drawing operation found graphics mode never entered; the program
// has then written the BGI error text and ends with status 255.
class GraphicsNotInitialized : public std::exception {
 public:
  const char* what() const noexcept override { return "graphics not initialized"; }
};

class Graphics {
 public:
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
  int graphresult() const { return result_; }
  // The display it draws on, for what the editor tells it beside the drawing.
  Display& display() const { return display_; }

 private:
  void needGraphics();
  void plot(int x, int y, uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
      pixels_[static_cast<size_t>(y * kScreenWidth + x)] = colour;
  }
  void glyph(int x, int y, const uint8_t* rows, int bytesPerRow);

  Display& display_;
  std::FILE* errors_;
  bool installed_ = false;
  int result_ = 0;
  uint8_t colour_ = 15;
  int fillPattern_ = 1;
  uint8_t fillColour_ = 15;
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
};

}  // namespace patedit
