#include "page_keys.h"

#include <string>
#include <vector>

#include "key_codes.h"
#include "key_table.h"
#include "utf8.h"

namespace patedit {

namespace {

using namespace keys;

// The one character `key` names, 0 when it names a key ("ArrowUp", "Shift") instead.
char32_t charOf(std::string_view key) {
  const std::vector<char32_t> chars = decodeUtf8(std::string(key).c_str());
  return chars.size() == 1 ? chars[0] : 0;
}

// Whether the editor reads the key: its moves (Ctrl+H/J/K/L among them), Enter, Esc,
// the file-name line's Ctrl+Z and Ctrl+D, the additions' keys (F5 among them), the
// drawing tools' copy, cut and paste (Ctrl+C, Ctrl+X, Ctrl+V) but at the name line,
// where they are the field's own, and every character typed without Ctrl. Ctrl with
// anything else is the browser's: reload, new tab, zoom.
bool used(const Key& k, bool ctrl, bool naming) {
  // Shift+F12 writes a picture file on the desktop; the page offers its PNG download
  // instead, and leaves the key to the browser.
  if (k.addition == Addition::PatternPicture) return false;
  if (k.addition != Addition::Nothing) return true;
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
    case kCtrlC:
    case kCtrlX:
    case kCtrlV:
      return !naming;
    default:
      return !ctrl && k.ch != 0;
  }
}

}  // namespace

std::optional<Key> pageKey(std::string_view code, bool ctrl, bool numLock, bool shift,
                           std::string_view key, bool naming) {
  const char32_t ch = charOf(key);
  const Press press{physicalKeyFromCode(code), ch, ctrl, numLock, shift};
  const std::optional<Key> k = keyOfPress(press, ch);
  if (!k || !used(*k, ctrl, naming)) return std::nullopt;
  return k;
}

}  // namespace patedit
