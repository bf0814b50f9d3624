#pragma once
// What the window does beside showing the editor's screen: the title, F1's key card,
// F12's screenshot and the text an input method is composing. The editor sees none
// of the keys used here.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "font/font.h"
#include "indexed_image.h"
#include "key_map.h"
#include "palette.h"
#include "window_overlay.h"
#include "window_title.h"

namespace patedit {

class WindowExtras {
 public:
  // For a window just opened: its title.
  void attach(SDL_Window* window);
  // Before the window is destroyed: no note timer may fire any more.
  void detach();

  // The file last loaded or saved, whether the pattern differs from it, the drawing
  // modes, and whether an earlier run's unsaved pattern is kept, for the title.
  void setFile(const std::string& name, bool unsaved, const DrawingModes& modes, bool kept);
  // Shows `note` in the title for a few seconds.
  void note(const std::string& note);
  // Ends the note shown now, if any: the title names the file again.
  void noteNoLongerHolds();
  // Shift+F12: writes the pattern's picture (colour numbers, in `palette`) as F12 writes
  // the screen, and says in the title where it went, or why not.
  void patternPicture(const IndexedImage& picture, const Palette& palette);

  // A key of the window's own, as the key map found it: F1's card, the key that closes
  // it, F12's screenshot (F11 is the window's).
  void windowKey(WindowKey key, const Canvas& canvas);
  // Whether the key card is over the window: the next key only closes it.
  bool cardShown() const { return card_; }
  // The input method's composing text (UTF-8; empty when it ends).
  void composing(const std::string& text, const Canvas& canvas);
  // Where the text cursor now is (column and row from 1): the composing text and the
  // input method's candidate window stand there.
  void cursorAt(int col, int row, const Canvas& canvas);
  // An SDL event of the window's own; true when it was one.
  bool ownEvent(const SDL_Event& event);
  // Milliseconds until the note's timer sends its message, -1 while none is to come:
  // the window's wait sleeps on the X connection, which that message does not wake.
  int msUntilDue() const;
  // After the window drew the screen anew: the card or composing text again over it.
  void refresh(const Canvas& canvas);

  const WindowTitle& title() const { return title_; }

 private:
  void showTitle();
  void showOverlays(const Canvas& canvas);
  void screenshot(const Canvas& canvas);

  SDL_Window* window_ = nullptr;
  WindowTitle title_;
  SDL_TimerID noteTimer_ = 0;
  Uint32 noteEnd_ = 0;  // SDL's ticks when the note shown ends
  bool card_ = false;
  std::string preedit_;
  int col_ = 1;
  int row_ = 1;
  bool shownOver_ = false;  // something of ours is over the screen
  SDL_Rect inputRect_{};    // where the input method was last told the cursor is
  bool rectSet_ = false;
  font::Glyphs glyphs_;  // the card's and the composing text's
};

}  // namespace patedit
