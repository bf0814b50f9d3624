#pragma once
// A picture back to a pattern: the inverse of the export's drawing of cells.
#include <string>
#include <vector>

#include "palette.h"
#include "pattern_file.h"
#include "png_decode.h"

namespace patedit {

struct Imported {
  Pattern pattern;
  int approximated = 0;  // cells that no colour and style of the palette draws exactly
  int transparent = 0;   // pixels of alpha 0, taken as colour 0
  int pastPalette = 0;   // pixels of an indexed picture whose index its palette lacks
  int paletteEntries = 0;  // the entries of an indexed picture's palette
};

// Reads a square picture of 16 x 16 cells, each n x n pixels (sides 16 n):
// - every pixel becomes a colour number: an indexed image's entry equal to the palette's
//   entry of that number is that number; any other colour is the palette's colour equal
//   to it, else the one that looks nearest (distance in OKLab, colour_distance.h; the
//   lower number on a tie), and its cell is approximated. A transparent pixel (alpha 0)
//   is colour 0, and so is an index past an indexed image's own palette (its cell
//   approximated).
// - n = 1: the pixel's colour with style 1 (solid); colour 0 is the empty cell (0, 0).
// - otherwise the cell's block is compared with every colour 1-15 in every style 1-11
//   as the export draws them, styles anchored to the image's origin: a block all of
//   colour 0 is the empty cell, an exact drawing gives its colour and style (the
//   lowest style where several draw the same, as small cells can), and a block that
//   none draws exactly takes the one differing from it in the fewest pixels, and is
//   approximated. With n a multiple of 8 every colour 1-15 and style 1-11 comes back.
// False with `error` for a picture of any other shape.
bool importPicture(const DecodedPng& image, const Palette& palette, Imported& result,
                   std::string& error);

// What an import says after the picture's name, each a sentence without its full stop:
// how many cells were approximated, how many transparent pixels and how many pixels of
// an index past the picture's palette were taken as colour 0, each only when there
// were some.
std::vector<std::string> importNotes(const Imported& imported);

}  // namespace patedit
