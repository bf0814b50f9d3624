#pragma once
// The physical keys of the keyboard and the rules that turn a press into the editor's
// Key, shared by every frontend: the SDL window turns its scancodes into PhysicalKey,
// a browser page its KeyboardEvent.code strings, and both hand the press to the rules
// here, so the two cannot drift apart.
#include <cstdint>
#include <optional>
#include <string_view>

#include "display.h"

namespace patedit {

// A key by its place on the keyboard, whatever the layout prints on it. The names are
// the KeyboardEvent.code values of the W3C, the numbers the USB HID usages of the
// keyboard page (which SDL's scancodes are too).
enum class PhysicalKey : uint16_t {
  Unknown = 0,
  KeyA = 0x04, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  Digit1 = 0x1E, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Enter = 0x28, Escape, Backspace, Tab, Space,
  Minus = 0x2D, Equal, BracketLeft, BracketRight, Backslash,
  Semicolon = 0x33, Quote, Backquote, Comma, Period, Slash, CapsLock,
  F1 = 0x3A, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrintScreen = 0x46, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
  ArrowRight = 0x4F, ArrowLeft, ArrowDown, ArrowUp,
  NumLock = 0x53, NumpadDivide, NumpadMultiply, NumpadSubtract, NumpadAdd, NumpadEnter,
  Numpad1 = 0x59, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  Numpad0, NumpadDecimal, IntlBackslash, ContextMenu,
  NumpadEqual = 0x67,
  IntlRo = 0x87, KanaMode, IntlYen, Convert, NonConvert,
  Lang1 = 0x90, Lang2,
  ControlLeft = 0xE0, ShiftLeft, AltLeft, MetaLeft, ControlRight, ShiftRight, AltRight,
  MetaRight,
};

// The key of a KeyboardEvent.code string ("KeyA", "Digit1", "IntlYen" ...); Unknown
// for any other string.
PhysicalKey physicalKeyFromCode(std::string_view code);
// The KeyboardEvent.code of a key; "" for Unknown.
std::string_view codeOfPhysicalKey(PhysicalKey key);
// The key of a USB HID usage of the keyboard page (an SDL scancode); Unknown for a
// usage not named above. The ISO key beside Enter (0x32, # on UK and German boards)
// is the Backslash key, as the W3C names it.
PhysicalKey physicalKeyFromUsage(int usage);

// One key press as the frontend saw it.
struct Press {
  PhysicalKey key = PhysicalKey::Unknown;
  // What the layout prints on the key, without Shift where the frontend knows it (SDL's
  // keycode; a browser's KeyboardEvent.key when it is one character); 0 for none.
  char32_t ch = 0;
  bool ctrl = false;
  bool numLock = false;
  bool shift = false;
};

// The code of a press that acts whatever it types, given at the press itself: the
// cursor keys, Enter (both), Esc, Backspace, Tab, the keypad's 8 2 4 6 without Num
// Lock, and Ctrl with a letter (by the letter the layout prints, by the place on
// layouts without Latin letters). Such a press types nothing for the editor: any text
// it brings is dropped. nullopt for every other press.
std::optional<int> commandCode(const Press& press);

// What a press does beyond its code, for the editor's additions: Ctrl+Z undo, Ctrl+Y
// and Ctrl+Shift+Z redo (by the letter, as the codes go), Ctrl with a cursor key a
// shift of the pattern by a cell and Ctrl+Shift with one by half a tile, F2 the tiles
// view, F3 and F4 the flips, F5 and Shift+F5 the rotations, F6 mirror drawing's next
// setting, F7 wrap mode, Shift+F12 the pattern as a picture,
// Ctrl+R the kept pattern back. Nothing for every other
// press, Ctrl+H/J/K/L and F12 alone (the window's screenshot) included.
Addition additionOf(const Press& press);

// The Key of a press that acts whatever it types: its command code (0 for the function
// keys of the additions) with its addition. nullopt for every other press.
std::optional<Key> commandKey(const Press& press);

// Whether what a typing key gives comes from its place alone: the whole number row,
// 1 ... 0, the key right of 0, the next, and the yen key (or the backslash key), with
// or without Shift, on every layout.
bool givesByPlace(PhysicalKey key);

// The Key a typing key gives once the character it types is known (0 when it types
// none): the number row's code by its place (colours 0-12: '1' ... '0', '-', '^',
// '\\'), every other key's by the character; the character stays what was typed.
Key typedKey(PhysicalKey key, char32_t typed);

// What a press gives, decided once at the press: a command at once, or a typing key
// whose Key waits for the character it types.
struct KeyRule {
  std::optional<Key> command;    // acts whatever it types; any text it brings is dropped
  std::optional<int> placeCode;  // the code a typing key gives by its place, if it does
  // Whether a typing key gives the editor a key even when it types nothing.
  bool givesWithoutText() const { return placeCode.has_value(); }
  // The Key of the typing key once the character it types is known (0 for none): its
  // code by its place, else by the character.
  Key typed(char32_t ch) const;
};

// The rule of a press: one look-up in the table, for a frontend that learns the typed
// character only later (SDL's text event).
KeyRule ruleOf(const Press& press);

// The whole rule at once, for a frontend that learns the typed character with the
// press (a browser's keydown; `typed` 0 when the press types none): the command key,
// else the typed key; nullopt when the press gives the editor nothing.
std::optional<Key> keyOfPress(const Press& press, char32_t typed);

// The code a typed character gives: printable ASCII its own, the yen sign that of
// backslash (the byte the screen shows as a yen sign), anything else 0.
int codeOfChar(char32_t ch);

}  // namespace patedit
