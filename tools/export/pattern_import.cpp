/*
 * Turns a decoded square picture into a 16 x 16 pattern. Each pixel is first reduced to one byte,
 * a colour number in the low four bits and a flag in bit 7 for an approximated colour. The bytes
 * of each cell are then tallied by phase and colour, and the colour and style whose drawing fits
 * the tally become the cell. The flag passes from pixel to cell and ends as a count of cells, from
 * which, with the pixel counts, the notes are worded. The caller's result is assigned only at the
 * end, so a refused picture leaves it untouched.
 */
#include "pattern_import.h"

#include <array>
#include <cstdint>
#include <vector>

#include "colour_distance.h"
#include "graphics.h"

namespace patedit {

namespace {

// A pixel's colour number, with this bit set when it was approximated.
constexpr uint8_t kApproximate = 0x80;

// Colour 5 matched exactly gives 0x05, approximated 0x85, so whoever reads the byte must mask it
// with 15 before using it as a number.
uint8_t colourOf(Rgb rgb, const NearestColour& palette) {
  bool exact = false;
  const int number = palette.nearest(rgb, exact);
  return static_cast<uint8_t>(number | (exact ? 0 : kApproximate));
}

// What the reading of pixels counted on the way.
struct PixelCounts {
  int transparent = 0;
  int pastPalette = 0;
};

// Every pixel as a colour number, rows from the top; `counts` has those of alpha 0 and
// those of an index past an indexed picture's own palette, both colour 0.
std::vector<uint8_t> colourNumbers(const DecodedPng& image, const Palette& colours, PixelCounts& counts) {
  counts = {};
  const NearestColour palette(colours);
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  std::vector<uint8_t> out(count);
  if (image.indexed) {
    // One lookup a palette entry; an index past the file's palette is no colour of ours.
    std::array<uint8_t, 256> byIndex;
    // Filling all 256 entries first lets any index byte be looked up without a check: those the
    // loop does not reach stay colour 0 with the flag set.
    byIndex.fill(kApproximate);
    // alpha is read at every palette position, so it must be at least as long as the palette.
    for (size_t i = 0; i < image.palette.size() && i < byIndex.size(); ++i) {
      if (image.alpha[i] == 0) {
        // Tested first, so the entry's own red, green and blue do not matter, and left without the
        // flag: transparency alone does not make a cell approximated.
        byIndex[i] = 0;
      } else if (i < colours.size() && image.palette[i] == colours[i]) {
        // The same position is tried before any search. If entries 3 and 9 hold the same colour, a
        // pixel of index 9 stays 9, which a search by colour alone could not tell from 3.
        byIndex[i] = static_cast<uint8_t>(i);
      } else {
        byIndex[i] = colourOf(image.palette[i], palette);
      }
    }
    // Kept apart from byIndex, where a 0 may be a transparent entry or a real colour 0.
    std::array<bool, 256> clear{};
    for (size_t i = 0; i < image.alpha.size() && i < clear.size(); ++i) clear[i] = image.alpha[i] == 0;
    for (size_t p = 0; p < count; ++p) {
      const uint8_t index = image.indices[p];
      out[p] = byIndex[index];
      counts.transparent += clear[index] ? 1 : 0;
      counts.pastPalette += index >= image.palette.size() ? 1 : 0;
    }
    return out;
  }
  // Pictures hold few colours: the last one looked up is kept.
  uint32_t lastKey = 0xFFFFFFFFU;
  uint8_t last = 0;
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* px = &image.rgba[p * 4];
    if (px[3] == 0) {
      out[p] = 0;
      ++counts.transparent;
      continue;
    }
    // Alpha is left out of the key: a pixel of alpha 1 to 255 counts as its full colour.
    const uint32_t key = static_cast<uint32_t>(px[0]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[2];
    if (key != lastKey) {
      lastKey = key;
      last = colourOf({px[0], px[1], px[2]}, palette);
    }
    out[p] = last;
  }
  return out;
}

// The pixels of one cell's block counted by their phase in the 8 x 8 period of the
// fill styles and by colour number.
struct Block {
  // Indexed by phase, then colour; the 16 counts of a phase add up to its entry in pixels.
  std::array<std::array<int, 16>, 64> count{};
  std::array<int, 64> pixels{};  // of each phase
  std::array<bool, 16> present{};
  bool approximatePixel = false;

  // Pixels that colour `colour` in style `style` draws differently.
  int mismatches(int colour, int style) const {
    int n = 0;
    // Within one phase a style draws every pixel alike, in `colour` or in 0, so the wrong pixels
    // are the phase's total less those already of that value. With 4 pixels in a phase, 3 of
    // colour 5 and 1 of colour 0, a style that sets the phase in colour 5 adds 1, one that leaves
    // it clear adds 3.
    for (size_t phase = 0; phase < 64; ++phase) {
      const bool set = fillStyleSets(style, static_cast<int>(phase % 8), static_cast<int>(phase / 8));
      n += pixels[phase] - count[phase][static_cast<size_t>(set ? colour : 0)];
    }
    return n;
  }
};

struct Cell {
  int16_t colour = 0;
  int16_t style = 0;
  bool approximated = false;
};

// Colour 0 is the background of every style, so only colours 1 to 15 are counted. None means the
// empty cell, one may be an exact drawing, and two or more cannot be, so they go straight to the
// closest fit.
Cell matchBlock(const Block& block) {
  int colours = 0;
  int only = 0;
  for (int k = 1; k < 16; ++k) {
    if (block.present[static_cast<size_t>(k)]) {
      ++colours;
      only = k;
    }
  }
  // The flag still counts here, since a pixel's nearest colour may be 0 and an index past the
  // palette also becomes 0.
  if (colours == 0) return {0, 0, block.approximatePixel};
  if (colours == 1) {
    for (int style = 1; style <= 11; ++style) {
      if (block.mismatches(only, style) == 0) {
        return {static_cast<int16_t>(only), static_cast<int16_t>(style), block.approximatePixel};
      }
    }
  }
  // The drawing that differs from the block in the fewest pixels, the empty cell first.
  Cell best{0, 0, true};
  int fewest = block.mismatches(0, 0);
  for (int k = 1; k < 16; ++k) {
    for (int style = 1; style <= 11; ++style) {
      const int n = block.mismatches(k, style);
      // Strictly fewer, so a tie keeps the earlier candidate: the empty cell, then the lower
      // colour, then the lower style.
      if (n < fewest) {
        fewest = n;
        best = {static_cast<int16_t>(k), static_cast<int16_t>(style), true};
      }
    }
  }
  return best;
}

}  // namespace

bool importPicture(const DecodedPng& image, const Palette& palette, Imported& result,
                   std::string& error) {
  // The lower bound is needed because 0 is a multiple of 16 too; past this check n is at least 1.
  if (image.width != image.height || image.width < 16 || image.width % 16 != 0) {
    error = "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels; a pattern's picture is square with sides of 16 x n pixels (16, 32, 48, ...)";
    return false;
  }
  Imported out;
  PixelCounts counts;
  const std::vector<uint8_t> colours = colourNumbers(image, palette, counts);
  out.transparent = counts.transparent;
  out.pastPalette = counts.pastPalette;
  out.paletteEntries = image.indexed ? static_cast<int>(image.palette.size()) : 0;
  const int n = image.width / 16;
  const auto width = static_cast<size_t>(image.width);
  // c counts columns and cc rows, and the pattern's arrays are indexed column first.
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      Cell cell;
      if (n == 1) {
        // A single pixel shows no style: 0x85 becomes colour 5, style 1, approximated, and 0x00
        // the empty cell.
        const uint8_t v = colours[static_cast<size_t>(cc) * width + static_cast<size_t>(c)];
        const auto colour = static_cast<int16_t>(v & 15);
        cell = {colour, static_cast<int16_t>(colour == 0 ? 0 : 1), (v & kApproximate) != 0};
      } else {
        Block block;
        for (int y = cc * n; y < (cc + 1) * n; ++y) {
          const uint8_t* row = &colours[static_cast<size_t>(y) * width];
          for (int x = c * n; x < (c + 1) * n; ++x) {
            const uint8_t v = row[x];
            const auto colour = static_cast<size_t>(v & 15);
            // Taken from the image's coordinates, not the cell's, because the styles are anchored
            // to the image's corner. With n = 12 the second column starts at x = 12, which is
            // phase 4 across; counting from the cell's edge would compare shifted drawings.
            const auto phase = static_cast<size_t>((y & 7) * 8 + (x & 7));
            ++block.count[phase][colour];
            ++block.pixels[phase];
            block.present[colour] = true;
            block.approximatePixel = block.approximatePixel || (v & kApproximate) != 0;
          }
        }
        cell = matchBlock(block);
      }
      out.pattern.place[c][cc] = cell.colour;
      out.pattern.placestyle[c][cc] = cell.style;
      out.approximated += cell.approximated ? 1 : 0;
    }
  }
  result = out;
  return true;
}

std::vector<std::string> importNotes(const Imported& imported) {
  std::vector<std::string> notes;
  if (imported.approximated > 0) {
    notes.push_back(std::to_string(imported.approximated) +
                    " of 256 cells approximated (colours or drawings that the palette's colours"
                    " in the fill styles do not give exactly)");
  }
  if (imported.transparent > 0) {
    notes.push_back(std::to_string(imported.transparent) +
                    (imported.transparent == 1 ? " transparent pixel" : " transparent pixels") +
                    " taken as colour 0");
  }
  if (imported.pastPalette > 0) {
    notes.push_back(std::to_string(imported.pastPalette) +
                    (imported.pastPalette == 1 ? " pixel has an index" : " pixels have an index") +
                    " past the picture's palette of " + std::to_string(imported.paletteEntries) +
                    (imported.paletteEntries == 1 ? " entry" : " entries") + ", taken as colour 0");
  }
  return notes;
}

}  // namespace patedit
