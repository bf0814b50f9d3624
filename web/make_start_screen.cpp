// Draws the editor's starting screen at build time, for index.html to show before the
// program has arrived: the editor run on the headless screen to its first wait for a key,
// in the editor's own colours. The screen is one colour on black, so it is written as
// one bit a pixel, each row 80 bytes and a zero, in base64 (a row is then 108 whole
// characters, and the server's gzip finds the rows that repeat), the rows with a '.'
// between them and a row the same as the one above it left empty: the page's parser
// then reads 24 KB of it rather than 43 before the picture is drawn.
//
//   node make_start_screen.js OUT.js     writes {off: WORD, on: WORD, rows: 'ROW.ROW..'}
//
// The WORDs are the colours of the black and of the lit pixels as the canvas's RGBA. The page's editor compares
// what it would draw first with what the canvas shows, so a picture that no longer
// matched would cost a redraw, never a wrong screen.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base64.h"
#include "canvas_colour.h"
#include "editor.h"
#include "headless.h"
#include "palette.h"
#include "preserving_write.h"
#include "screen.h"

namespace {

constexpr const char* kName = "make_start_screen";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.js\n", kName);
    return 2;
  }
  using namespace patedit;
  auto display = std::make_unique<Headless>();
  auto screen = std::make_unique<Screen>(*display, stderr);
  Disk disk;
  auto editor = std::make_unique<Editor>(*screen, disk);
  editor->main();  // the script of keys is empty: the input ends at the first wait
  const std::vector<uint8_t>& frame = display->frame();
  std::set<uint8_t> lit;
  for (const uint8_t c : frame) {
    if (c != 0) lit.insert(c);
  }
  if (display->waits() != 1 || lit.size() != 1) {
    std::fprintf(stderr, "%s: the starting screen is not one colour on black\n", kName);
    return 1;
  }
  constexpr int kRowBytes = kScreenWidth / 8 + 1;
  // Whole groups of three bytes: no padding, which atob would want.
  static_assert(kRowBytes * kScreenHeight % 3 == 0);
  std::vector<uint8_t> bits(static_cast<size_t>(kRowBytes * kScreenHeight));
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (frame[static_cast<size_t>(y * kScreenWidth + x)] != 0) {
        bits[static_cast<size_t>(y * kRowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  std::string rows;
  for (int y = 0; y < kScreenHeight; ++y) {
    const auto row = bits.begin() + y * kRowBytes;
    if (y > 0) rows += '.';
    if (y > 0 && std::equal(row, row + kRowBytes, row - kRowBytes)) continue;
    rows += base64(std::vector<uint8_t>(row, row + kRowBytes), kBase64Standard);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "{off: " << canvasWord(kPalette[0]) << ", on: " << canvasWord(kPalette[*lit.begin()]) << ", rows: '" << rows << "'}";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", kName, argv[1]);
    return 1;
  }
  return 0;
}
