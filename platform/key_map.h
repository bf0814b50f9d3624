#pragma once
// SDL's keyboard events turned into the key codes the editor reads.
#include <SDL.h>

#include <optional>
#include <vector>

#include "display.h"

namespace patedit {

// SDL reports a typing key twice: a key event with the physical key, then a text event
// with what the layout typed. KeyMap joins such a pair into one Key: the key event is
// held until its text arrives, so the code can come from the physical key (the
// number-row keys that must work on every layout) and the character from the text.
// Keys that type nothing (cursor keys, Enter, Ctrl+letter) give their code at once.
//
// SDL's own modifier state lags or leads under X11 when keys come fast: it drops a
// key-up that it takes for key repeat when the same key is pressed again within 2 ms,
// and when the pointer enters the window it sets the modifiers from the keyboard as it
// is now, not as it was at the key presses still queued. With the window system's
// events enabled (SDL_SYSWMEVENT), each X key press comes just before its key event,
// and KeyMap takes Ctrl from it.
class KeyMap {
 public:
  // The keys that `event` completes, in order: usually none or one; two when a held
  // key turns out to have no text; one per character of a text from an input method.
  std::vector<Key> feed(const SDL_Event& event);

  // True while a key event waits for its text event.
  bool holding() const { return held_.has_value(); }

  // Hands out the held key as its key event gave it, for when no text event is
  // coming (a dead key, an input method still composing). A text event that comes
  // after all is then dropped, so the press still counts once.
  std::optional<Key> flush();

  // Whether a key-down event is a press rather than the key repeating, for keys that act
  // once per press (F11). To be called with every key-down event in turn: SDL's X11
  // driver marks a press as a repeat when the same key is pressed again within 2 ms,
  // other keys between, but only the key pressed last repeats.
  bool isPress(const SDL_KeyboardEvent& down);

 private:
  struct Held {
    int code;     // the code the physical key gives, or -1 when the text decides
    char32_t ch;  // what the key event says the key types, used if no text comes
  };

  void noteWindowSystemEvent(const SDL_Event& event);
  SDL_Keysym asPressed(SDL_Keysym k);

  std::optional<Held> held_;
  // The last key event was handed out already; the text event after it is its own.
  bool dropText_ = false;
  // Whether Ctrl was down at the X key press whose key event comes next; empty when the
  // next event is not known to be one.
  std::optional<bool> pressCtrl_;
  SDL_Scancode lastDown_ = SDL_SCANCODE_UNKNOWN;  // the key of the last key-down event
};

// The code a typed character gives: printable ASCII its own, the yen sign that of
// backslash (the byte the screen shows as a yen sign), anything else 0.
int codeOfChar(char32_t ch);

}  // namespace patedit
