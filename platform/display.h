#pragma once
// The screen and keyboard behind the graphics surface and the text console: the SDL
// window in the program, a headless screen in the tests.
#include <cstdint>
#include <exception>

#include "file_status.h"

namespace patedit {

class Graphics;
class TextLayer;

// One key as the keyboard gives it: the byte code that getch returns, and the
// character it types (0 when it types none), which the line input keeps.
struct Key {
  int code = 0;
  char32_t ch = 0;
};

// Thrown by Display::waitKey when no more keys will come: the window was closed, or a
// test's script of keys is used up. The editor ends as it does on Esc.
class InputEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "input ended"; }
};

// A display shows the file status where it has a place for it (the window in its
// title); others need not care.
class Display : public FileStatusView {
 public:
  virtual ~Display() = default;
  // Enters graphics mode; false when no display can be had.
  virtual bool open() = 0;
  // Leaves graphics mode.
  virtual void close() = 0;
  // Shows the two layers as they now stand, then blocks until the next key.
  virtual Key waitKey(const Graphics& graphics, const TextLayer& text) = 0;
  void showFileStatus(const FileStatus& status) override { (void)status; }
};

}  // namespace patedit
