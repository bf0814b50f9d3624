#pragma once
// Which tool a pointer event is meant for, decided once for both frontends from the
// event's own button and modifiers and the tool chosen on the page (the pencil on the
// desktop, which has no choice of tools).
#include <optional>
#include <string_view>

#include "display.h"

namespace patedit {

enum class PointerButton : uint8_t { Primary, Secondary, Middle };

// The secondary button picks up and the middle button fills, whatever is chosen; with
// the primary button Ctrl+Shift draws a filled rectangle, Ctrl a rectangle's outline
// and Shift a line, over the chosen tool; without them the chosen tool is used.
PointerTool pointerTool(PointerButton button, bool shift, bool ctrl, PointerTool chosen);

// The tool of a name as the page's tool buttons give it ("pencil", "line", "rectangle",
// "filled-rectangle", "bucket", "pick"); nullopt for another name.
std::optional<PointerTool> pointerToolNamed(std::string_view name);
// The name of a tool, as above.
std::string_view nameOfPointerTool(PointerTool tool);

}  // namespace patedit
