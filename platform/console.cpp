/*
 * Passes the editor's text output on to the text layer and takes its keys from the display, whose
 * wait is given both layers to show. Line input keeps the typed text twice, as UTF-8 for the
 * caller and as Shift-JIS for the echo, and rewrites the whole echo after each change.
 */
#include "console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display.h"
#include "font/font.h"
#include "graphics.h"
#include "key_codes.h"
#include "text_layer.h"
#include "utf8.h"

namespace patedit {

namespace {

using namespace keys;

// Shows the text cursor for as long as a line is being typed, however the typing ends.
class CursorShown {
 public:
  explicit CursorShown(TextLayer& t) : text_(t) { text_.showCursor(true); }
  // Runs on an exception too, so the cursor is hidden again when waiting for a key throws
  // InputEnded.
  ~CursorShown() { text_.showCursor(false); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  TextLayer& text_;
};

}  // namespace

Console::Console(TextLayer& text, const Graphics& graphics, Display& display)
    : text_(text), graphics_(graphics), display_(display) {}

void Console::clrscr() { text_.clrscr(); }

void Console::gotoxy(int col, int row) { text_.gotoxy(col, row); }

int Console::wherex() const { return text_.wherex(); }

int Console::wherey() const { return text_.wherey(); }

uint32_t Console::textChanges() const { return text_.changes(); }

void Console::printf(const char* format, int value) {
  char buf[256];
  const int n = std::snprintf(buf, sizeof buf, format, value);
  // snprintf returns the length the full text would have had, so a longer text is cut to the 255
  // bytes that buf holds before its zero.
  if (n > 0) text_.write(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

void Console::printf(const char* text) { text_.write(text); }

void Console::cprintf(const char* text) { text_.write(text); }

int Console::getch() { return display_.waitKey(graphics_, text_).code & 0xFF; }

Key Console::getInput() {
  Key key = display_.waitKey(graphics_, text_);
  key.code &= 0xFF;
  return key;
}

bool Console::gets(char* buffer, size_t size) {
  CursorShown cursor(text_);
  const int startCol = text_.wherex();
  const int startRow = text_.wherey();
  std::string& line = line_;        // the name as typed, UTF-8
  line.clear();
  std::string echo;                 // its Shift-JIS form on the text layer
  std::string lengths;              // bytes of each character in line, then in echo
  size_t shown = 0;                 // cells the echo took when last written; more than
                                    // its bytes when a double-byte character wrapped
  for (;;) {
    // If this throws, line_ keeps what was typed so far, for lineTyped to give.
    const Key key = display_.waitKey(graphics_, text_);
    if (key.code == kEnter) break;
    if ((key.code == kCtrlZ || key.code == kCtrlD) && line.empty()) return false;
    if (key.code == kBackspace) {
      if (!line.empty()) {
        // The last two entries of lengths belong to the last character: one of 3 bytes in UTF-8
        // and 2 in Shift-JIS added 3, then 2, so 3 bytes leave line and 2 leave echo.
        line.resize(line.size() - static_cast<size_t>(lengths[lengths.size() - 2]));
        echo.resize(echo.size() - static_cast<size_t>(lengths.back()));
        lengths.resize(lengths.size() - 2);
      }
    } else if (key.code == kEsc) {
      line.clear();
      echo.clear();
      lengths.clear();
    } else if (key.ch >= 0x20 && key.ch != 0x7F) {
      if (!lineTakes(key.ch)) continue;
      const int sjis = font::sjisOf(key.ch);
      std::string utf8;
      appendUtf8(utf8, key.ch);
      // One byte stays free for the final zero, and a character that does not fit is dropped
      // whole: with size 8, two 3-byte characters fit and a third does not.
      if (line.size() + utf8.size() > size - 1) continue;
      line += utf8;
      if (sjis > 0xFF) echo += static_cast<char>(sjis >> 8);
      echo += static_cast<char>(sjis & 0xFF);
      lengths += static_cast<char>(utf8.size());
      lengths += static_cast<char>(sjis > 0xFF ? 2 : 1);
    } else {
      continue;
    }
    // Write the echo again over what it showed before.
    text_.gotoxy(startCol, startRow);
    // Blanks the old echo first, as the new one may be shorter.
    text_.write(std::string(shown, ' ').c_str());
    text_.gotoxy(startCol, startRow);
    text_.write(echo.data(), echo.size());
    // Counts cells across a row change: with 80 columns, from column 70 to column 3 of the next
    // row is 80 - 67 = 13.
    shown = static_cast<size_t>((text_.wherey() - startRow) * TextLayer::kCols +
                                (text_.wherex() - startCol));
  }
  std::memcpy(buffer, line.c_str(), line.size() + 1);
  line.clear();
  return true;
}

// The check for a negative result lets gets split the Shift-JIS code into bytes without testing it
// again.
bool lineTakes(char32_t ch) { return ch >= 0x20 && ch != 0x7F && font::sjisOf(ch) >= 0; }

}  // namespace patedit
