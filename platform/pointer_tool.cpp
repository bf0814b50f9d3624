/*
 * Picks the tool for a pointer event and converts tools to and from names, both ways through the
 * one table kNames.
 */
#include "pointer_tool.h"

namespace patedit {

namespace {

using T = PointerTool;

constexpr struct {
  T tool;
  std::string_view name;
} kNames[] = {
    {T::Pencil, "pencil"},   {T::Line, "line"},     {T::Rectangle, "rectangle"},
    {T::FilledRectangle, "filled-rectangle"},       {T::Bucket, "bucket"},
    {T::Pick, "pick"},
};

}  // namespace

PointerTool pointerTool(PointerButton button, bool shift, bool ctrl, PointerTool chosen) {
  if (button == PointerButton::Secondary) return T::Pick;
  if (button == PointerButton::Middle) return T::Bucket;
  // Tested before Ctrl alone, which would otherwise turn Ctrl+Shift into a plain outline.
  if (ctrl && shift) return T::FilledRectangle;
  if (ctrl) return T::Rectangle;
  if (shift) return T::Line;
  return chosen;
}

std::optional<PointerTool> pointerToolNamed(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.tool;
  }
  return std::nullopt;
}

std::string_view nameOfPointerTool(PointerTool tool) {
  for (const auto& n : kNames) {
    if (n.tool == tool) return n.name;
  }
  // A tool with no row in kNames gives an empty name.
  return {};
}

}  // namespace patedit
