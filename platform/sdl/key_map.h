#pragma once
// SDL's keyboard events turned into the key codes the editor reads. A header of the
// window's own: SDL's types are in it.
#include <SDL.h>

#include <optional>
#include <vector>

#include "display.h"
#include "key_table.h"

namespace patedit {

// SDL reports a typing key twice: a key event with the physical key, then a text event
// with what the layout typed. KeyMap joins such a pair into one Key: the key event is
// held until its text arrives, so the code can come from the physical key (the
// number-row keys that must work on every layout) and the character from the text.
// Keys that type nothing (cursor keys, Enter, Ctrl+letter) give their code at once.
// Which is which, and the codes, are the key table's (key_table.h): KeyMap only turns
// SDL's scancodes into its physical keys and pairs SDL's events.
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

  // For when no text event follows the last key event (SDL queues a key's text right
  // behind its key event, or not at all): hands out the held key as its key event gave
  // it, and lets the next text event through. That one is an input method's commit,
  // which has no key event of its own; it is never dropped for a key before it.
  std::optional<Key> flush();

  // Whether a key event is of a key that the input method or a compose sequence has
  // taken. Under X11, SDL reports such keys too, but without the X key press that
  // comes just before every other key event; they never act as commands, except the
  // number row, whose colour keys act by their place whatever the input method does.
  bool takenByInputMethod(const SDL_Event& event) const;

  // Drops the key event just seen (the window used the key itself) and the text that
  // may follow it.
  void ignorePress();

  // Whether a key-down event is a press rather than the key repeating, for keys that act
  // once per press (F11). To be called with every key-down event in turn: SDL's X11
  // driver marks a press as a repeat when the same key is pressed again within 2 ms,
  // other keys between, but only the key pressed last repeats.
  bool isPress(const SDL_KeyboardEvent& down);

 private:
  struct Held {
    PhysicalKey key;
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
  // The window system's key presses are seen (X11), so a key event without one was
  // taken by the input method.
  bool seesWindowSystemKeys_ = false;
  SDL_Scancode lastDown_ = SDL_SCANCODE_UNKNOWN;  // the key of the last key-down event
};

// The physical key of an SDL scancode (a USB HID usage, as the key table's keys).
PhysicalKey physicalKeyOf(SDL_Scancode scancode);

}  // namespace patedit
