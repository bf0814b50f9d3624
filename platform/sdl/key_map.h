#pragma once
// SDL's keyboard events turned into the key codes the editor reads, and into the keys
// the window keeps for itself. A header of the window's own: SDL's types are in it.
#include <SDL.h>

#include <optional>
#include <vector>

#include "display.h"
#include "key_table.h"

namespace patedit {

// The keys the window uses itself; the editor never sees them.
enum class WindowKey : uint8_t {
  Nothing,
  KeyCard,     // F1: the keys, over the window
  CloseCard,   // any key while the card is shown, which does nothing else
  FullScreen,  // F11
  Screenshot,  // F12
};

// What one SDL event gives: keys for the editor, in order, and a key of the window's.
struct KeyEvents {
  std::vector<Key> keys;
  WindowKey windowKey = WindowKey::Nothing;
};

// A key goes through here once: from the SDL event, with the modifiers as they were at
// its own press and the input method's part, to the key table (one look-up), to a Key.
//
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
// when the pointer enters the window it sets the modifiers from the keyboard as it is
// now, not as it was at the key presses still queued, and when the focus moves
// between windows (the tiles window opening or closing) it lets every modifier go.
// With the window system's events enabled (SDL_SYSWMEVENT), each X key press comes just
// before its key event, and KeyMap takes Ctrl and Shift from it.
class KeyMap {
 public:
  // What `event` completes: usually no key or one; two when a held key turns out to
  // have no text; one per character of a text from an input method. `cardShown`: the
  // key card is over the window, and the next press only closes it.
  KeyEvents feed(const SDL_Event& event, bool cardShown = false);
  // The same into `out`, emptied first: a caller that keeps one needs no allocation
  // per event.
  void feed(const SDL_Event& event, bool cardShown, KeyEvents& out);

  // True while a key event waits for its text event.
  bool holding() const { return held_.has_value(); }

  // For when no text event follows the last key event (SDL queues a key's text right
  // behind its key event, or not at all): hands out the held key as its key event gave
  // it, and lets the next text event through. That one is an input method's commit,
  // which has no key event of its own; it is never dropped for a key before it.
  std::optional<Key> flush();

 private:
  struct Held {
    KeyRule rule;
    char32_t ch;  // what the key event says the key types, used if no text comes
  };
  // The modifiers of an X key press.
  struct AtPress {
    bool ctrl;
    bool shift;
  };

  void noteWindowSystemEvent(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& down, bool cardShown, KeyEvents& out);
  void text(const char* utf8, std::vector<Key>& keys);
  bool isPress(const SDL_KeyboardEvent& down);

  std::optional<Held> held_;
  // The last key event was handed out already; the text event after it is its own.
  bool dropText_ = false;
  // The modifiers at the X key press whose key event comes next; empty when the next
  // event is not known to be one.
  std::optional<AtPress> atPress_;
  // The window system's key presses are seen (X11), so a key event without one was
  // taken by the input method.
  bool seesWindowSystemKeys_ = false;
  SDL_Scancode lastDown_ = SDL_SCANCODE_UNKNOWN;  // the key of the last key-down event
};

// The physical key of an SDL scancode (a USB HID usage, as the key table's keys).
PhysicalKey physicalKeyOf(SDL_Scancode scancode);

}  // namespace patedit
