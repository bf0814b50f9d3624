/*
 * Builds the C text in one string, without touching a file. cIdentifier turns a file name into the
 * prefix of the array names, and cSource puts that prefix into the text unchanged, so a caller
 * must pass it a valid identifier. cSource writes the pattern's two arrays through appendArray,
 * then splits the rendered picture into bit planes itself.
 */
#include "c_source.h"

#include <cstdio>

#include "png_export.h"

namespace patedit {

namespace {

// Plain ASCII ranges keep the answer independent of the locale. Digits are refused only in first
// place.
bool identifierByte(char ch, bool first) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' ||
         (!first && ch >= '0' && ch <= '9');
}

// The outer index is the column, so each printed line is a column of the pattern, not a row.
void appendArray(std::string& out, const char* type, const std::string& name,
                 const int16_t values[16][16], const char* what) {
  out += "const " + std::string(type) + " " + name + "[16][16] = {  /* " + what + " */\n";
  char number[16];
  for (int c = 0; c < 16; ++c) {
    out += "  {";
    for (int cc = 0; cc < 16; ++cc) {
      // The longest item, ", -32768", takes 9 bytes with its terminator, so the returned length is
      // the length written.
      const int n = std::snprintf(number, sizeof number, cc ? ", %d" : "%d", values[c][cc]);
      out.append(number, static_cast<size_t>(n));
    }
    out += "},  /* column " + std::to_string(c) + " */\n";
  }
  out += "};\n\n";
}

}  // namespace

std::string cIdentifier(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  // Only the last extension goes, and a leading dot starts none: "a.b.pat" becomes a_b, while
  // ".pat" becomes _pat.
  if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
  std::string name;
  for (const char ch : fileName) name += identifierByte(ch, false) ? ch : '_';
  if (name.empty()) return "pattern";
  // Only a digit can fail here, since other bytes are already '_': "2-x.pat" gives 2_x, then
  // p_2_x.
  if (!identifierByte(name[0], true)) name.insert(0, "p_");
  return name;
}

std::string cSource(const Pattern& pattern, const std::string& name, int cell) {
  const IndexedImage picture = renderCells(pattern, cell);
  const std::string side = std::to_string(picture.width);
  const std::string drawn = cell == 1 ? "a pixel a cell, in its colour"
                                      : "cells of " + std::to_string(cell) + " x " +
                                            std::to_string(cell) + " pixels in their fill styles";
  std::string out =
      "/* A patedit pattern as C source.\n"
      " * " + name + "_place[c][r], " + name + "_placestyle[c][r]: colour and fill style of\n"
      " *   the cell in column c (0 leftmost) and row r (0 top), as the pattern file holds them.\n"
      " * " + name + "_planes[p][y][i]: the " + side + " x " + side + " picture (" + drawn + ")\n"
      " *   as 4 bit planes, the way PC-98 graphics memory takes them: plane p holds\n"
      " *   bit p of each pixel's colour number, row y from the top, byte i the 8\n"
      " *   pixels from x = 8 i, the leftmost in the most significant bit.\n"
      " */\n"
      "#include <stdint.h>\n\n";
  appendArray(out, "int16_t", name + "_place", pattern.place, "colours");
  appendArray(out, "int16_t", name + "_placestyle", pattern.placestyle, "fill styles");
  // The picture is 16 cells wide, so its width divides by 8 without remainder: 2 bytes a row at
  // cell 1, 16 at cell 8.
  out += "const uint8_t " + name + "_planes[4][" + side + "][" + std::to_string(picture.width / 8) +
         "] = {\n";
  char byte[8];
  for (int plane = 0; plane < 4; ++plane) {
    out += "  {  /* plane " + std::to_string(plane) + " */\n";
    for (int y = 0; y < picture.height; ++y) {
      out += "    {";
      for (int i = 0; i < picture.width / 8; ++i) {
        unsigned bits = 0;
        // Shifting left before each pixel leaves the first in bit 7. Colours 5,0,0,0,0,0,0,1 give
        // 0x81 in plane 0 and 0x80 in plane 2.
        for (int x = 8 * i; x < 8 * i + 8; ++x) bits = bits << 1U | ((picture.at(x, y) >> plane) & 1U);
        const int n = std::snprintf(byte, sizeof byte, i ? ", 0x%02X" : "0x%02X", bits);
        out.append(byte, static_cast<size_t>(n));
      }
      out += "},\n";
    }
    out += "  },\n";
  }
  out += "};\n";
  return out;
}

}  // namespace patedit
