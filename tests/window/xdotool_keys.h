#pragma once
// The keys the window tests type, by the names xdotool gives them, and what the window
// hands the editor for each on a US layout: one table for the comparison with the
// headless render and for the stress test's plan.
#include <optional>
#include <string_view>

#include "display.h"

namespace patedit {

// The Key of an xdotool key name: a named key ("Up", "Return", "equal" ...), "ctrl+"
// and a lower-case letter, the additions' keys ("ctrl+shift+z", "ctrl+Right", "F2" ...
// "shift+F5", "F6", "ctrl+shift+Right" ...), or one printable ASCII character; nullopt
// for any other.
std::optional<Key> keyOfXdotoolName(std::string_view name);

}  // namespace patedit
