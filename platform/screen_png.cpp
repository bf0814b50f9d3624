#include "screen_png.h"

#include "graphics.h"
#include "png_encode.h"

namespace patedit {

std::string encodeScreenPng(const std::vector<uint8_t>& frame, const Palette& palette) {
  if (frame.size() != static_cast<size_t>(kScreenWidth * kScreenHeight)) return "";
  return encodeIndexedPng({kScreenWidth, kScreenHeight, frame}, palette);
}

}  // namespace patedit
