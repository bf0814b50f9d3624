#include "key_map.h"

#include <SDL_syswm.h>

#include "key_codes.h"
#include "utf8.h"

namespace patedit {

namespace {

using namespace keys;

// The code of a key that types nothing, given at its key event; nullopt for others.
std::optional<int> codeOfKey(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_UP:
      return kUp;
    case SDLK_DOWN:
      return kDown;
    case SDLK_LEFT:
      return kLeft;
    case SDLK_RIGHT:
      return kRight;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return kEnter;
    case SDLK_ESCAPE:
      return kEsc;
    case SDLK_BACKSPACE:
      return kBackspace;
    case SDLK_TAB:
      return kTab;
    default:
      break;
  }
  // Without Num Lock the keypad's 8, 2, 4 and 6 are its cursor keys.
  if (!(k.mod & KMOD_NUM)) {
    switch (k.sym) {
      case SDLK_KP_8:
        return kUp;
      case SDLK_KP_2:
        return kDown;
      case SDLK_KP_4:
        return kLeft;
      case SDLK_KP_6:
        return kRight;
      default:
        break;
    }
  }
  if (k.mod & KMOD_CTRL) {
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return k.sym - SDLK_a + 1;
    // On layouts without Latin letters the physical key decides.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
      return k.scancode - SDL_SCANCODE_A + 1;
  }
  return std::nullopt;
}

// The code a key gives whatever the layout makes it type: the key after minus and
// the yen and backslash keys, so the number row's colour keys work on JP and US
// layouts alike. -1 for every other key.
int codeOfPhysicalKey(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_EQUALS:
      return kCaret;
    case SDL_SCANCODE_INTERNATIONAL3:
    case SDL_SCANCODE_BACKSLASH:
      return kBackslash;
    default:
      return -1;
  }
}

// The character a key event's keycode stands for, 0 when it is no character.
char32_t charOfKeycode(SDL_Keycode sym) {
  if (sym >= 0x20 && sym < 0x7F) return static_cast<char32_t>(sym);
  if (sym >= 0xA0 && !(sym & SDLK_SCANCODE_MASK)) return static_cast<char32_t>(sym);
  return 0;
}

}  // namespace

int codeOfChar(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  if (ch == 0xA5) return kBackslash;
  return 0;
}

std::optional<Key> KeyMap::flush() {
  if (!held_) return std::nullopt;
  const Held h = *held_;
  held_.reset();
  dropText_ = true;
  return Key{h.code >= 0 ? h.code : codeOfChar(h.ch), h.ch};
}

bool KeyMap::isPress(const SDL_KeyboardEvent& down) {
  const bool press = !down.repeat || down.keysym.scancode != lastDown_;
  lastDown_ = down.keysym.scancode;
  return press;
}

void KeyMap::noteWindowSystemEvent(const SDL_Event& event) {
  pressCtrl_.reset();
#ifdef SDL_VIDEO_DRIVER_X11
  const SDL_SysWMmsg* m = event.syswm.msg;
  if (m && m->subsystem == SDL_SYSWM_X11 && m->msg.x11.event.type == KeyPress) {
    pressCtrl_ = (m->msg.x11.event.xkey.state & ControlMask) != 0;
  }
#else
  (void)event;
#endif
}

// The key with Ctrl as it was at its X key press, when that is known.
SDL_Keysym KeyMap::asPressed(SDL_Keysym k) {
  if (pressCtrl_) {
    if (!*pressCtrl_) {
      k.mod = static_cast<Uint16>(k.mod & ~KMOD_CTRL);
    } else if (!(k.mod & KMOD_CTRL)) {
      k.mod = static_cast<Uint16>(k.mod | KMOD_LCTRL);
    }
    pressCtrl_.reset();
  }
  return k;
}

std::vector<Key> KeyMap::feed(const SDL_Event& event) {
  std::vector<Key> keys;
  if (event.type == SDL_SYSWMEVENT) {
    noteWindowSystemEvent(event);
    return keys;
  }
  if (event.type == SDL_KEYDOWN) {
    // A new press: whatever was held gets no text any more.
    if (auto k = flush()) keys.push_back(*k);
    dropText_ = false;
    const SDL_Keysym k = asPressed(event.key.keysym);
    if (const auto code = codeOfKey(k)) {
      keys.push_back({*code, 0});
      dropText_ = true;
      return keys;
    }
    const int physical = codeOfPhysicalKey(k.scancode);
    const char32_t ch = charOfKeycode(k.sym);
    if (physical >= 0 || ch != 0) held_ = Held{physical, ch};
  } else if (event.type == SDL_TEXTINPUT) {
    if (dropText_) {
      dropText_ = false;
      return keys;
    }
    for (const char32_t ch : decodeUtf8(event.text.text)) {
      if (held_) {
        keys.push_back({held_->code >= 0 ? held_->code : codeOfChar(ch), ch});
        held_.reset();
      } else {
        keys.push_back({codeOfChar(ch), ch});
      }
    }
  }
  return keys;
}

}  // namespace patedit
