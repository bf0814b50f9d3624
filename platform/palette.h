#pragma once
// The 16 colours that the colour numbers stand for, and the palette files that can
// replace them: GIMP's text palette, and a PC-98 form of 4 bits a channel. The colour
// numbers in a pattern never change; only what they look like does.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace patedit {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  bool operator==(const Rgb&) const = default;
  uint32_t packed() const { return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b; }
};

// The colour of each colour number 0-15.
using Palette = std::array<Rgb, 16>;

// The standard 16 colours of BGI programs, as 0xRRGGBB.
extern const std::array<uint32_t, 16> kPalette;

// The three channels of 0xRRGGBB.
constexpr Rgb rgbOf(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

// kPalette as colours.
Palette defaultPalette();

// A palette file of fewer colours is refused: one colour would be no palette.
constexpr size_t kFewestPaletteColours = 2;

// No palette file is read beyond this size.
constexpr size_t kMaxPaletteFile = 1 << 20;

// Reads the text of a palette file, in either form:
//
//   GIMP Palette            the first line; then, in any order, "Name: ...",
//   Name: patedit           "Columns: ..." and "Channels: RGB" or "RGBA" lines,
//   # comment               comments starting with #, blank lines, and at least 2
//     0   0   0  Black      colour lines of red, green and blue 0-255 (with RGBA,
//                           and alpha, which is ignored), each optionally followed
//                           by a name.
//
//   PC-98 Palette           the same, but each channel 0-15 as the PC-98's palette
//    0  0  0  black         registers take it, red, green, blue; a value v stands for
//   15 15 15  white         v * 17 (15 is 255, 10 is 170).
//
// The first 16 colour lines give colour numbers 0-15 in order; `note` then says how
// many more were left out. A palette of fewer (many GIMP palettes have 4 or 8) gives
// the first numbers, the rest keeping the editor's own colours (kPalette), and `note`
// says which those are. `note` is empty for exactly 16. False when the text is neither
// form, or has fewer than kFewestPaletteColours colours, with `error` saying what is
// wrong and on which line; `palette` is then unchanged.
bool parsePalette(std::string_view text, Palette& palette, std::string& error, std::string& note);

// Whether a file beginning with `head` is a palette file by its first line: it begins
// (after a byte-order mark) with either form's header. A file copied into the page is
// taken as a palette by it; parsePalette then reads the whole.
bool startsAsPalette(std::string_view head);

// The most first bytes of a file that startsAsPalette looks at.
constexpr size_t kPaletteHeadBytes = 16;

// Reads the palette file `path` (a regular file, at most kMaxPaletteFile bytes). False
// with `error` naming the file, and the line where there is one; `note`, naming the
// file too, as parsePalette says.
bool loadPalette(const std::string& path, Palette& palette, std::string& error, std::string& note);

// The GIMP palette file of `palette`, called `name`, four colours to a row.
std::string gimpPalette(const Palette& palette, std::string_view name);

}  // namespace patedit
