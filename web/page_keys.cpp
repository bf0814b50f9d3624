#include "page_keys.h"

#include <string>

#include "key_codes.h"
#include "utf8.h"

namespace patedit {

namespace {

using namespace keys;

// The one character `key` names, 0 when it names a key rather than a character.
char32_t charOf(std::string_view key) {
  const std::vector<char32_t> chars = decodeUtf8(std::string(key).c_str());
  return chars.size() == 1 ? chars[0] : 0;
}

// Whether the editor reads the key: its moves, Enter, Esc, the file-name line's
// Ctrl+Z and Ctrl+D, and every character.
bool used(const Key& k) {
  switch (k.code) {
    case kCtrlD:
    case kBackspace:
    case kDown:
    case kUp:
    case kRight:
    case kEnter:
    case kCtrlZ:
    case kEsc:
      return true;
    default:
      return k.ch != 0;
  }
}

std::optional<Key> pressOf(std::string_view code, bool ctrl, std::string_view key) {
  if (key == "ArrowUp") return Key{kUp, 0};
  if (key == "ArrowDown") return Key{kDown, 0};
  if (key == "ArrowLeft") return Key{kLeft, 0};
  if (key == "ArrowRight") return Key{kRight, 0};
  if (key == "Enter") return Key{kEnter, 0};
  if (key == "Escape") return Key{kEsc, 0};
  if (key == "Backspace") return Key{kBackspace, 0};
  if (key == "Tab") return Key{kTab, 0};
  if (ctrl) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
      return Key{code[3] - 'A' + 1, 0};
    return std::nullopt;
  }
  const char32_t ch = charOf(key);
  if (ch == 0) return std::nullopt;
  if (code == "Equal") return Key{kCaret, ch};
  if (code == "IntlYen" || code == "Backslash" || code == "IntlRo") {
    // The yen key, and backslash where US layouts have it; IntlRo types a backslash
    // only on JIS layouts with the underscore on Shift.
    if (code != "IntlRo" || ch == U'\\') return Key{kBackslash, ch};
  }
  // Printable ASCII gives its own code, the yen sign that of backslash.
  if (ch >= 0x20 && ch < 0x7F) return Key{static_cast<int>(ch), ch};
  return Key{ch == 0xA5 ? kBackslash : 0, ch};
}

}  // namespace

std::optional<Key> pageKey(std::string_view code, bool ctrl, std::string_view key) {
  const std::optional<Key> k = pressOf(code, ctrl, key);
  if (!k || !used(*k)) return std::nullopt;
  return k;
}

}  // namespace patedit
