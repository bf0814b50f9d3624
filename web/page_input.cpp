#include "page_input.h"

#include <algorithm>

#include "graphics.h"

namespace patedit {

namespace {

// Bits 0-7 the code, 8-28 the character (up to U+10FFFF). Bit 29 marks an addition,
// in bits 8-15 and what it chooses in bits 16-23; bit 30 a pointer event, its kind in bits 0-1, its tool in bits 2-4 and
// its pixel, one more than the screen's so that -1 fits, from bit 5 (x) and bit 16 (y),
// and in bit 26 whether it is on the tiles view.
constexpr int kAdditionBit = 1 << 29;
constexpr int kPointerBit = 1 << 30;
constexpr int kXShift = 5;
constexpr int kYShift = 16;
constexpr int kTilesBit = 1 << 26;

}  // namespace

int pageInputOfKey(const Key& key) {
  if (key.addition != Addition::Nothing) {
    return (key.code & 0xFF) | static_cast<int>(key.addition) << 8 | key.value << 16 |
           kAdditionBit;
  }
  return (key.code & 0xFF) | static_cast<int>(key.ch) << 8;
}

int pageInputOfPointer(const Pointer& pointer) {
  const int x = std::clamp(pointer.x, -1, kScreenWidth) + 1;
  const int y = std::clamp(pointer.y, -1, kScreenHeight) + 1;
  return kPointerBit | static_cast<int>(pointer.kind) | static_cast<int>(pointer.tool) << 2 |
         x << kXShift | y << kYShift | (pointer.view == Pointer::View::Tiles ? kTilesBit : 0);
}

Key keyOfPageInput(int input) {
  Key key;
  if (input & kPointerBit) {
    key.pointer.kind = static_cast<Pointer::Kind>(input & 3);
    key.pointer.tool = static_cast<PointerTool>(input >> 2 & 7);
    key.pointer.x = (input >> kXShift & 0x7FF) - 1;
    key.pointer.y = (input >> kYShift & 0x3FF) - 1;
    key.pointer.view = (input & kTilesBit) ? Pointer::View::Tiles : Pointer::View::Screen;
    return key;
  }
  key.code = input & 0xFF;
  if (input & kAdditionBit) {
    key.addition = static_cast<Addition>(input >> 8 & 0xFF);
    key.value = static_cast<uint8_t>(input >> 16 & 0xFF);
  } else {
    key.ch = static_cast<char32_t>(input >> 8);
  }
  return key;
}

}  // namespace patedit
