#include "key_map.h"

#include <SDL_syswm.h>

#include "utf8.h"

namespace patedit {

namespace {

// SDL numbers its scancodes by the USB HID usages, as the key table numbers its keys.
static_assert(SDL_SCANCODE_A == static_cast<int>(PhysicalKey::KeyA));
static_assert(SDL_SCANCODE_0 == static_cast<int>(PhysicalKey::Digit0));
static_assert(SDL_SCANCODE_EQUALS == static_cast<int>(PhysicalKey::Equal));
static_assert(SDL_SCANCODE_F12 == static_cast<int>(PhysicalKey::F12));
static_assert(SDL_SCANCODE_UP == static_cast<int>(PhysicalKey::ArrowUp));
static_assert(SDL_SCANCODE_KP_ENTER == static_cast<int>(PhysicalKey::NumpadEnter));
static_assert(SDL_SCANCODE_INTERNATIONAL3 == static_cast<int>(PhysicalKey::IntlYen));
static_assert(SDL_SCANCODE_RGUI == static_cast<int>(PhysicalKey::MetaRight));

// The press a key event reports, for the key table.
Press pressOf(const SDL_Keysym& k, char32_t ch) {
  return {physicalKeyOf(k.scancode), ch, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_NUM) != 0,
          (k.mod & KMOD_SHIFT) != 0};
}

// The character a key event's keycode stands for, 0 when it is no character.
char32_t charOfKeycode(SDL_Keycode sym) {
  if (sym >= 0x20 && sym < 0x7F) return static_cast<char32_t>(sym);
  if (sym >= 0xA0 && !(sym & SDLK_SCANCODE_MASK)) return static_cast<char32_t>(sym);
  return 0;
}

}  // namespace

PhysicalKey physicalKeyOf(SDL_Scancode scancode) {
  // The second Return of some keyboards, which the W3C does not name.
  if (scancode == SDL_SCANCODE_RETURN2) return PhysicalKey::Enter;
  return physicalKeyFromUsage(scancode);
}

std::optional<Key> KeyMap::flush() {
  dropText_ = false;
  if (!held_) return std::nullopt;
  const Held h = *held_;
  held_.reset();
  return typedKey(h.key, h.ch);
}

bool KeyMap::takenByInputMethod(const SDL_Event& event) const {
  return event.type == SDL_KEYDOWN && seesWindowSystemKeys_ && !pressCtrl_.has_value();
}

void KeyMap::ignorePress() {
  pressCtrl_.reset();
  held_.reset();
  dropText_ = true;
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
    seesWindowSystemKeys_ = true;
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
    if (takenByInputMethod(event)) {
      // No text of its own follows. The number row still acts by its place: a dead key
      // there, or a colour key that ends a dead key's sequence, is still a colour key.
      // It types nothing, so the line input sees only what the input method makes of it.
      const PhysicalKey key = physicalKeyOf(event.key.keysym.scancode);
      if (givesByPlace(key)) keys.push_back(typedKey(key, 0));
      return keys;
    }
    const SDL_Keysym k = asPressed(event.key.keysym);
    const Press press = pressOf(k, charOfKeycode(k.sym));
    if (const auto key = commandKey(press)) {
      keys.push_back(*key);
      dropText_ = true;
      return keys;
    }
    if (givesByPlace(press.key) || press.ch != 0) held_ = Held{press.key, press.ch};
  } else if (event.type == SDL_TEXTINPUT) {
    if (dropText_) {
      dropText_ = false;
      return keys;
    }
    for (const char32_t ch : decodeUtf8(event.text.text)) {
      if (held_) {
        keys.push_back(typedKey(held_->key, ch));
        held_.reset();
      } else {
        keys.push_back({codeOfChar(ch), ch});
      }
    }
  }
  return keys;
}

}  // namespace patedit
