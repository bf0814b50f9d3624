#pragma once
// Reads an indexed-colour PNG back for the tests: its size, bit depth, palette and the
// colour number of every pixel.
#include <cstdint>
#include <string>
#include <vector>

namespace patedit {

struct Picture {
  int width = 0;
  int height = 0;
  int depth = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> pixels;    // empty unless the file is an indexed-colour PNG
};

Picture readIndexedPng(const std::string& path);

}  // namespace patedit
