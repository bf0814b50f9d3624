// The tool a pointer event is meant for, from its button, its modifiers and the tool
// chosen, as both frontends ask it.
#include "pointer_tool.h"

#include <gtest/gtest.h>

namespace patedit {
namespace {

using B = PointerButton;
using T = PointerTool;

// With the primary button, shift alone gives Line, ctrl alone Rectangle and both together
// FilledRectangle, whatever tool is chosen; the chosen tool counts only when neither is held. The
// middle and secondary rows expect Bucket and Pick even with modifiers down.
TEST(PointerTool, ButtonsAndModifiersWinOverTheChosenTool) {
  const struct {
    B button;
    bool shift, ctrl;
    T chosen, want;
  } cases[] = {
      {B::Primary, false, false, T::Pencil, T::Pencil},
      {B::Primary, false, false, T::Bucket, T::Bucket},
      {B::Primary, false, false, T::Pick, T::Pick},
      {B::Primary, true, false, T::Pencil, T::Line},
      {B::Primary, false, true, T::Pencil, T::Rectangle},
      {B::Primary, true, true, T::Pencil, T::FilledRectangle},
      {B::Primary, true, false, T::Pick, T::Line},
      {B::Primary, false, true, T::Bucket, T::Rectangle},
      {B::Primary, true, true, T::Line, T::FilledRectangle},
      {B::Middle, false, false, T::Pencil, T::Bucket},
      {B::Middle, true, true, T::Line, T::Bucket},
      {B::Secondary, false, false, T::Pencil, T::Pick},
      {B::Secondary, true, false, T::Rectangle, T::Pick},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pointerTool(c.button, c.shift, c.ctrl, c.chosen), c.want)
        << "button " << static_cast<int>(c.button) << " shift " << c.shift << " ctrl " << c.ctrl
        << " chosen " << nameOfPointerTool(c.chosen);
  }
}

TEST(PointerTool, NamesGoBothWays) {
  // The list is written by hand, so a new tool is tested only once it is added here.
  for (const T t : {T::Pencil, T::Line, T::Rectangle, T::FilledRectangle, T::Bucket, T::Pick}) {
    // An empty optional never equals a tool, so a name that is not found fails here too.
    EXPECT_EQ(pointerToolNamed(nameOfPointerTool(t)), t) << nameOfPointerTool(t);
  }
  // The round trip would pass with any distinct spellings; this pins one.
  EXPECT_EQ(nameOfPointerTool(T::FilledRectangle), "filled-rectangle");
  // Names match exactly: a capital, a part of a name or a trailing space finds no tool.
  for (const char* other : {"", "Pencil", "fill", "pencil "}) {
    EXPECT_FALSE(pointerToolNamed(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace patedit
