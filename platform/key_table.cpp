/*
 * Turns a key press (physical key, character and modifiers) into the Key the editor reads, and
 * translates between physical keys, their KeyboardEvent.code names and numeric usages. A press is
 * first tried as a command: commandCode finds a control code, additionOf finds an extra action,
 * and commandKey joins the two. Only when neither applies does the press count as typing, where a
 * number-row key gives a code fixed by its place and other keys take theirs from the character
 * typed. ruleOf records that decision before the text is known, and keyOfPress applies it once the
 * text is there. Nothing here keeps state between calls; the functions read only their arguments
 * and constant tables.
 */
#include "key_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "key_codes.h"

namespace patedit {

namespace {

using namespace keys;
using P = PhysicalKey;

struct Named {
  P key;
  std::string_view code;
};

// Every key of the enumeration with its KeyboardEvent.code, in the enumeration's order.
constexpr Named kNames[] = {
    {P::KeyA, "KeyA"}, {P::KeyB, "KeyB"}, {P::KeyC, "KeyC"}, {P::KeyD, "KeyD"},
    {P::KeyE, "KeyE"}, {P::KeyF, "KeyF"}, {P::KeyG, "KeyG"}, {P::KeyH, "KeyH"},
    {P::KeyI, "KeyI"}, {P::KeyJ, "KeyJ"}, {P::KeyK, "KeyK"}, {P::KeyL, "KeyL"},
    {P::KeyM, "KeyM"}, {P::KeyN, "KeyN"}, {P::KeyO, "KeyO"}, {P::KeyP, "KeyP"},
    {P::KeyQ, "KeyQ"}, {P::KeyR, "KeyR"}, {P::KeyS, "KeyS"}, {P::KeyT, "KeyT"},
    {P::KeyU, "KeyU"}, {P::KeyV, "KeyV"}, {P::KeyW, "KeyW"}, {P::KeyX, "KeyX"},
    {P::KeyY, "KeyY"}, {P::KeyZ, "KeyZ"},
    {P::Digit1, "Digit1"}, {P::Digit2, "Digit2"}, {P::Digit3, "Digit3"},
    {P::Digit4, "Digit4"}, {P::Digit5, "Digit5"}, {P::Digit6, "Digit6"},
    {P::Digit7, "Digit7"}, {P::Digit8, "Digit8"}, {P::Digit9, "Digit9"},
    {P::Digit0, "Digit0"},
    {P::Enter, "Enter"}, {P::Escape, "Escape"}, {P::Backspace, "Backspace"},
    {P::Tab, "Tab"}, {P::Space, "Space"},
    {P::Minus, "Minus"}, {P::Equal, "Equal"}, {P::BracketLeft, "BracketLeft"},
    {P::BracketRight, "BracketRight"}, {P::Backslash, "Backslash"},
    {P::Semicolon, "Semicolon"}, {P::Quote, "Quote"}, {P::Backquote, "Backquote"},
    {P::Comma, "Comma"}, {P::Period, "Period"}, {P::Slash, "Slash"},
    {P::CapsLock, "CapsLock"},
    {P::F1, "F1"}, {P::F2, "F2"}, {P::F3, "F3"}, {P::F4, "F4"}, {P::F5, "F5"},
    {P::F6, "F6"}, {P::F7, "F7"}, {P::F8, "F8"}, {P::F9, "F9"}, {P::F10, "F10"},
    {P::F11, "F11"}, {P::F12, "F12"},
    {P::PrintScreen, "PrintScreen"}, {P::ScrollLock, "ScrollLock"}, {P::Pause, "Pause"},
    {P::Insert, "Insert"}, {P::Home, "Home"}, {P::PageUp, "PageUp"},
    {P::Delete, "Delete"}, {P::End, "End"}, {P::PageDown, "PageDown"},
    {P::ArrowRight, "ArrowRight"}, {P::ArrowLeft, "ArrowLeft"},
    {P::ArrowDown, "ArrowDown"}, {P::ArrowUp, "ArrowUp"},
    {P::NumLock, "NumLock"}, {P::NumpadDivide, "NumpadDivide"},
    {P::NumpadMultiply, "NumpadMultiply"}, {P::NumpadSubtract, "NumpadSubtract"},
    {P::NumpadAdd, "NumpadAdd"}, {P::NumpadEnter, "NumpadEnter"},
    {P::Numpad1, "Numpad1"}, {P::Numpad2, "Numpad2"}, {P::Numpad3, "Numpad3"},
    {P::Numpad4, "Numpad4"}, {P::Numpad5, "Numpad5"}, {P::Numpad6, "Numpad6"},
    {P::Numpad7, "Numpad7"}, {P::Numpad8, "Numpad8"}, {P::Numpad9, "Numpad9"},
    {P::Numpad0, "Numpad0"}, {P::NumpadDecimal, "NumpadDecimal"},
    {P::IntlBackslash, "IntlBackslash"}, {P::ContextMenu, "ContextMenu"},
    {P::NumpadEqual, "NumpadEqual"},
    {P::IntlRo, "IntlRo"}, {P::KanaMode, "KanaMode"}, {P::IntlYen, "IntlYen"},
    {P::Convert, "Convert"}, {P::NonConvert, "NonConvert"},
    {P::Lang1, "Lang1"}, {P::Lang2, "Lang2"},
    {P::ControlLeft, "ControlLeft"}, {P::ShiftLeft, "ShiftLeft"}, {P::AltLeft, "AltLeft"},
    {P::MetaLeft, "MetaLeft"}, {P::ControlRight, "ControlRight"},
    {P::ShiftRight, "ShiftRight"}, {P::AltRight, "AltRight"}, {P::MetaRight, "MetaRight"},
};

// The comparison is strict, so a key listed twice stops the build just as a misplaced one does.
constexpr bool inOrder() {
  for (size_t i = 1; i < std::size(kNames); ++i) {
    if (kNames[i - 1].key >= kNames[i].key) return false;
  }
  return true;
}
static_assert(inOrder(), "kNames follows the enumeration, for the binary search");

// For a key that is not listed, lower_bound stops at the next larger entry or at the end, hence
// both checks before the result is used.
const Named* find(P key) {
  const auto* it = std::lower_bound(std::begin(kNames), std::end(kNames), key,
                                    [](const Named& n, P k) { return n.key < k; });
  return it != std::end(kNames) && it->key == key ? it : nullptr;
}

// The number row from 1 to the yen key with the code each gives: colours 0-12.
constexpr std::pair<P, int> kByPlace[] = {
    {P::Digit1, '1'}, {P::Digit2, '2'}, {P::Digit3, '3'}, {P::Digit4, '4'},
    {P::Digit5, '5'}, {P::Digit6, '6'}, {P::Digit7, '7'}, {P::Digit8, '8'},
    {P::Digit9, '9'}, {P::Digit0, '0'}, {P::Minus, '-'},  {P::Equal, kCaret},
    {P::IntlYen, kBackslash}, {P::Backslash, kBackslash},
};

// Scans in turn because kByPlace follows the keyboard's row, not the enumeration: IntlYen stands
// before Backslash there, so a binary search would fail.
std::optional<int> placeCode(P key) {
  for (const auto& [k, code] : kByPlace) {
    if (k == key) return code;
  }
  return std::nullopt;
}

bool isLetterKey(P key) { return key >= P::KeyA && key <= P::KeyZ; }

}  // namespace

// Scans by exact, case-sensitive name, since the table is sorted by key and not by text. An
// unlisted name gives Unknown.
PhysicalKey physicalKeyFromCode(std::string_view code) {
  for (const Named& n : kNames) {
    if (n.code == code) return n.key;
  }
  return P::Unknown;
}

std::string_view codeOfPhysicalKey(PhysicalKey key) {
  const Named* n = find(key);
  return n ? n->code : std::string_view{};
}

// The enumerators' values are the usage numbers themselves, so a cast is the whole conversion. The
// range is checked before the cast, and find then rejects numbers that fall in gaps between the
// listed keys.
PhysicalKey physicalKeyFromUsage(int usage) {
  constexpr int kNonUsHash = 0x32;
  if (usage == kNonUsHash) return P::Backslash;
  if (usage <= 0 || usage > 0xFFFF) return P::Unknown;
  const auto key = static_cast<P>(usage);
  return find(key) ? key : P::Unknown;
}

// The order matters: the named keys give their code whatever the modifiers, then the keypad's
// cursor keys, and only then Ctrl with a letter. An empty result means the press has no control
// code and may still type text.
std::optional<int> commandCode(const Press& press) {
  switch (press.key) {
    case P::ArrowUp:
      return kUp;
    case P::ArrowDown:
      return kDown;
    case P::ArrowLeft:
      return kLeft;
    case P::ArrowRight:
      return kRight;
    case P::Enter:
    case P::NumpadEnter:
      return kEnter;
    case P::Escape:
      return kEsc;
    case P::Backspace:
      return kBackspace;
    case P::Tab:
      return kTab;
    default:
      break;
  }
  // Without Num Lock the keypad's 8, 2, 4 and 6 are its cursor keys.
  if (!press.numLock) {
    switch (press.key) {
      case P::Numpad8:
        return kUp;
      case P::Numpad2:
        return kDown;
      case P::Numpad4:
        return kLeft;
      case P::Numpad6:
        return kRight;
      default:
        break;
    }
  }
  if (press.ctrl) {
    // The layout's character goes before the physical key, so Ctrl+C follows the letter typed: 'c'
    // - 'a' + 1 = 3.
    if (press.ch >= U'a' && press.ch <= U'z') return ctrlOf(static_cast<char>(press.ch));
    // Capitals, as from Shift or Caps Lock, are folded first: 'Z' becomes 'z' and gives 26, where
    // ctrlOf('Z') would give -6.
    if (press.ch >= U'A' && press.ch <= U'Z') {
      return ctrlOf(static_cast<char>(press.ch - U'A' + U'a'));
    }
    // On layouts without Latin letters the physical key decides.
    if (isLetterKey(press.key)) {
      // Counts from KeyA, so the letters' enumerators must stay consecutive: KeyC is two further
      // on, which makes 'c' and code 3.
      return ctrlOf(static_cast<char>('a' + static_cast<int>(press.key) -
                                       static_cast<int>(P::KeyA)));
    }
  }
  return std::nullopt;
}

namespace {

// The cursor keys, the keypad's among them (without Num Lock).
bool isCursorKey(const Press& press) {
  // Asks the key and not its code, because codes are shared: 8 is both left and Backspace, and
  // Ctrl+J, Ctrl+K and Ctrl+L give the same 10, 11 and 12 as down, up and right. Judged by code,
  // those would shift the pattern in additionOf.
  switch (press.key) {
    case P::ArrowUp:
    case P::ArrowDown:
    case P::ArrowLeft:
    case P::ArrowRight:
      return true;
    case P::Numpad8:
    case P::Numpad2:
    case P::Numpad4:
    case P::Numpad6:
      return !press.numLock;
    default:
      return false;
  }
}

}  // namespace

Addition additionOf(const Press& press) {
  using A = Addition;
  if (press.ctrl) {
    const std::optional<int> code = commandCode(press);
    if (isCursorKey(press)) {
      // With Shift too, half a tile.
      switch (code.value_or(kRight)) {
        case kUp:
          return press.shift ? A::HalfShiftUp : A::ShiftUp;
        case kDown:
          return press.shift ? A::HalfShiftDown : A::ShiftDown;
        case kLeft:
          return press.shift ? A::HalfShiftLeft : A::ShiftLeft;
        default:
          return press.shift ? A::HalfShiftRight : A::ShiftRight;
      }
    }
    // An empty code compares unequal to every number, so no separate test is needed. Ctrl+Shift+Z
    // typed as 'Z' still arrives here as 26, and Shift then picks Redo.
    if (code == ctrlOf('z')) return press.shift ? A::Redo : A::Undo;
    if (code == ctrlOf('y')) return A::Redo;
    if (code == ctrlOf('r') && !press.shift) return A::BringBack;  // Ctrl+Shift+R: none
    return A::Nothing;  // Ctrl with a function key stays the browser's (Ctrl+F5)
  }
  // Reached only without Ctrl. Shift matters just for F5 and F12; Shift+F2, for example, acts as
  // F2.
  switch (press.key) {
    case P::F2:
      return A::Tiles;
    case P::F3:
      return A::FlipLeftRight;
    case P::F4:
      return A::FlipTopBottom;
    case P::F5:
      return press.shift ? A::RotateAnticlockwise : A::RotateClockwise;
    case P::F6:
      return A::MirrorMode;
    case P::F7:
      return A::WrapMode;
    case P::F12:  // F12 alone is the window's screenshot
      return press.shift ? A::PatternPicture : A::Nothing;
    default:
      return A::Nothing;
  }
}

// A command can carry both parts: Ctrl+Z gives code 26 with Undo, while F2 gives code 0 with
// Tiles. The character is 0 either way, as commands type nothing.
std::optional<Key> commandKey(const Press& press) {
  const std::optional<int> code = commandCode(press);
  const Addition addition = additionOf(press);
  if (!code && addition == Addition::Nothing) return std::nullopt;
  return Key{code.value_or(0), 0, addition};
}

bool givesByPlace(PhysicalKey key) { return placeCode(key).has_value(); }

// The place decides the code but the character is passed on unchanged: Shift with Digit1 typing
// '!' gives code '1' with character '!'.
Key typedKey(PhysicalKey key, char32_t typed) {
  return {placeCode(key).value_or(codeOfChar(typed)), typed};
}

Key KeyRule::typed(char32_t ch) const { return {placeCode.value_or(codeOfChar(ch)), ch}; }

// At most one part is filled. A command leaves the place code out, and with both empty the typed
// character alone decides the code.
KeyRule ruleOf(const Press& press) {
  if (auto k = commandKey(press)) return {k, std::nullopt};
  return {std::nullopt, placeCode(press.key)};
}

// Here `typed` is 0 when the press gave no text; a command ignores it, and otherwise the rule says
// whether the key still counts.
std::optional<Key> keyOfPress(const Press& press, char32_t typed) {
  const KeyRule rule = ruleOf(press);
  if (rule.command) return rule.command;
  if (typed == 0 && !rule.givesWithoutText()) return std::nullopt;
  return rule.typed(typed);
}

// A result of 0 does not discard the input: the callers above put the character into the Key
// beside it.
int codeOfChar(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  if (ch == 0xA5) return kBackslash;
  return 0;
}

}  // namespace patedit
