#include "xdotool_keys.h"

#include <utility>

#include "key_codes.h"

namespace patedit {

namespace {

using namespace keys;

// Keys whose xdotool name is not the character they type.
constexpr std::pair<std::string_view, Key> kNamed[] = {
    {"Up", {kUp, 0}},
    {"Down", {kDown, 0}},
    {"Left", {kLeft, 0}},
    {"Right", {kRight, 0}},
    {"Return", {kEnter, 0}},
    {"KP_Enter", {kEnter, 0}},
    {"Escape", {kEsc, 0}},
    {"BackSpace", {kBackspace, 0}},
    {"minus", {'-', U'-'}},
    // The key after minus and the backslash key give ^ and the yen key's code.
    {"equal", {kCaret, U'='}},
    {"backslash", {kBackslash, U'\\'}},
    {"space", {' ', U' '}},
    {"period", {'.', U'.'}},
    // The additions' keys keep the code the prompts and the name line know.
    {"ctrl+z", {kCtrlZ, 0, Addition::Undo}},
    {"ctrl+y", {ctrlOf('y'), 0, Addition::Redo}},
    {"ctrl+shift+z", {kCtrlZ, 0, Addition::Redo}},
    {"ctrl+Up", {kUp, 0, Addition::ShiftUp}},
    {"ctrl+Down", {kDown, 0, Addition::ShiftDown}},
    {"ctrl+Left", {kLeft, 0, Addition::ShiftLeft}},
    {"ctrl+Right", {kRight, 0, Addition::ShiftRight}},
    {"ctrl+shift+Up", {kUp, 0, Addition::HalfShiftUp}},
    {"ctrl+shift+Down", {kDown, 0, Addition::HalfShiftDown}},
    {"ctrl+shift+Left", {kLeft, 0, Addition::HalfShiftLeft}},
    {"ctrl+shift+Right", {kRight, 0, Addition::HalfShiftRight}},
    {"F2", {0, 0, Addition::Tiles}},
    {"F3", {0, 0, Addition::FlipLeftRight}},
    {"F4", {0, 0, Addition::FlipTopBottom}},
    {"F5", {0, 0, Addition::RotateClockwise}},
    {"shift+F5", {0, 0, Addition::RotateAnticlockwise}},
    {"F6", {0, 0, Addition::MirrorMode}},
    {"F7", {0, 0, Addition::WrapMode}},
};

}  // namespace

std::optional<Key> keyOfXdotoolName(std::string_view name) {
  for (const auto& [n, key] : kNamed) {
    if (n == name) return key;
  }
  if (name.size() == 6 && name.substr(0, 5) == "ctrl+" && name[5] >= 'a' && name[5] <= 'z') {
    return Key{ctrlOf(name[5]), 0};
  }
  if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) {
    return Key{name[0], static_cast<char32_t>(name[0])};
  }
  return std::nullopt;
}

}  // namespace patedit
