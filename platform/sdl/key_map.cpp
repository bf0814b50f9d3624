#include "key_map.h"

#include <SDL_syswm.h>

#include <utility>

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

// The character a key event's keycode stands for, 0 when it is no character.
char32_t charOfKeycode(SDL_Keycode sym) {
  if (sym >= 0x20 && sym < 0x7F) return static_cast<char32_t>(sym);
  if (sym >= 0xA0 && !(sym & SDLK_SCANCODE_MASK)) return static_cast<char32_t>(sym);
  return 0;
}

// The keys the window keeps, whatever the other modifiers: Shift+F12 is the editor's
// (the pattern as a picture).
WindowKey windowKeyOf(const Press& press) {
  switch (press.key) {
    case PhysicalKey::F1:
      return WindowKey::KeyCard;
    case PhysicalKey::F11:
      return WindowKey::FullScreen;
    case PhysicalKey::F12:
      return press.shift ? WindowKey::Nothing : WindowKey::Screenshot;
    default:
      return WindowKey::Nothing;
  }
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
  return h.rule.typed(h.ch);
}

// SDL's X11 driver marks a press as a repeat when the same key is pressed again within
// 2 ms, other keys between, but only the key pressed last repeats.
bool KeyMap::isPress(const SDL_KeyboardEvent& down) {
  const bool press = !down.repeat || down.keysym.scancode != lastDown_;
  lastDown_ = down.keysym.scancode;
  return press;
}

void KeyMap::noteWindowSystemEvent(const SDL_Event& event) {
  atPress_.reset();
#ifdef SDL_VIDEO_DRIVER_X11
  const SDL_SysWMmsg* m = event.syswm.msg;
  if (m && m->subsystem == SDL_SYSWM_X11 && m->msg.x11.event.type == KeyPress) {
    const unsigned state = m->msg.x11.event.xkey.state;
    atPress_ = AtPress{(state & ControlMask) != 0, (state & ShiftMask) != 0};
    seesWindowSystemKeys_ = true;
  }
#else
  (void)event;
#endif
}

KeyEvents KeyMap::feed(const SDL_Event& event, bool cardShown) {
  KeyEvents out;
  feed(event, cardShown, out);
  return out;
}

void KeyMap::feed(const SDL_Event& event, bool cardShown, KeyEvents& out) {
  out.keys.clear();
  out.windowKey = WindowKey::Nothing;
  switch (event.type) {
    case SDL_SYSWMEVENT:
      noteWindowSystemEvent(event);
      break;
    case SDL_KEYDOWN:
      keyDown(event.key, cardShown, out);
      break;
    case SDL_TEXTINPUT:
      text(event.text.text, out.keys);
      break;
    default:
      break;
  }
}

void KeyMap::keyDown(const SDL_KeyboardEvent& down, bool cardShown, KeyEvents& out) {
  const bool press = isPress(down);  // it must see every key-down, taken or not
  // A new press: whatever was held gets no text any more.
  if (auto k = flush()) out.keys.push_back(*k);
  const PhysicalKey key = physicalKeyOf(down.keysym.scancode);
  const std::optional<AtPress> at = std::exchange(atPress_, std::nullopt);
  const SDL_Keymod mod = static_cast<SDL_Keymod>(down.keysym.mod);
  const Press p{key, charOfKeycode(down.keysym.sym), at ? at->ctrl : (mod & KMOD_CTRL) != 0,
                (mod & KMOD_NUM) != 0, at ? at->shift : (mod & KMOD_SHIFT) != 0};
  const KeyRule rule = ruleOf(p);
  // Under X11, SDL reports the keys that the input method or a compose sequence takes
  // too, but without the X key press that comes just before every other key event.
  // They act as no command and no key of the window's, except the number row, whose
  // colour keys act by their place whatever the input method does (a dead key there,
  // or a colour key that ends a dead key's sequence). They type nothing: the line
  // input sees only what the input method makes of them.
  if (seesWindowSystemKeys_ && !at) {
    if (rule.givesWithoutText()) out.keys.push_back(rule.typed(0));
    return;
  }
  const WindowKey own = cardShown ? WindowKey::CloseCard : windowKeyOf(p);
  // A key held down acts once: the window's own, and the picture Shift+F12 writes.
  if (own != WindowKey::Nothing || (!press && p.key == PhysicalKey::F12)) {
    if (press) out.windowKey = own;
    dropText_ = true;
    return;
  }
  if (rule.command) {
    out.keys.push_back(*rule.command);
    dropText_ = true;
    return;
  }
  if (rule.givesWithoutText() || p.ch != 0) held_ = Held{rule, p.ch};
}

void KeyMap::text(const char* utf8, std::vector<Key>& keys) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  for (const char32_t ch : decodeUtf8(utf8)) {
    if (held_) {
      keys.push_back(held_->rule.typed(ch));
      held_.reset();
    } else {
      keys.push_back({codeOfChar(ch), ch});
    }
  }
}

}  // namespace patedit
