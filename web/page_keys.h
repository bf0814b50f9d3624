#pragma once
// A key press in the page, as the browser reports it, turned into the editor's key.
#include <optional>
#include <string_view>

#include "display.h"

namespace patedit {

// The key that a press of the physical key `code` (KeyboardEvent.code) gives the editor
// by the key table both frontends share, with Ctrl, Num Lock and Shift as they were and `key`
// (KeyboardEvent.key) what the layout makes it type; none when the editor has no use
// for it, so that the browser keeps it (reload, new tab, zoom, Tab between controls).
// With `naming` the name line waits: its field keeps Ctrl+C, Ctrl+X and Ctrl+V, the
// copy, cut and paste of its text.
std::optional<Key> pageKey(std::string_view code, bool ctrl, bool numLock, bool shift,
                           std::string_view key, bool naming);

}  // namespace patedit
