#pragma once
// The text console and keyboard the editor talks to, with the conio and stdio names
// it uses: output goes to the text layer, keys come from the display.
#include <cstddef>
#include <cstdint>
#include <string>

namespace patedit {

class Display;
class Graphics;
struct Key;
class TextLayer;

class Console {
 public:
  Console(TextLayer& text, const Graphics& graphics, Display& display);

  // clrscr: blank text layer, cursor to (1, 1).
  void clrscr();
  // gotoxy: cursor to (col, row), counted from 1.
  void gotoxy(int col, int row);
  // wherex, wherey: the cursor, counted from 1.
  int wherex() const;
  int wherey() const;
  // How often the text has been written, cleared or scrolled (TextLayer::changes).
  uint32_t textChanges() const;
  // printf: text from the cursor, formatted as C's printf with one int conversion.
  void printf(const char* format, int value);
  void printf(const char* text);
  // cprintf: plain text straight onto the layer.
  void cprintf(const char* text);
  // getch: waits for one key and returns its code 0-255, without echo.
  int getch();
  // getch with all the input tells: the code (0-255) and beyond it the addition a key
  // names or the pointer event, for the main loop's additions.
  Key getInput();
  // gets: one line typed at the cursor with echo, into a buffer of `size` bytes as a
  // zero-terminated UTF-8 string. Backspace deletes the last character, Esc the line,
  // Enter ends it. A character without a Shift-JIS form for the echo is not taken.
  // Ctrl+Z or Ctrl+D on an empty line ends the input: false, the buffer unchanged.
  bool gets(char* buffer, size_t size);
  // What gets has taken of the line so far, while it waits; empty once it returned. A
  // run that ends at the name line (the window closed) finds the name half typed here.
  const std::string& lineTyped() const { return line_; }

 private:
  std::string line_;
  TextLayer& text_;
  const Graphics& graphics_;
  Display& display_;
};

// Whether gets takes the typed character `ch` into its line: a printable one with a
// Shift-JIS form for the echo.
bool lineTakes(char32_t ch);

}  // namespace patedit
