// The mapping from SDL's keyboard events to the editor's key codes, fed with events
// made up here as SDL would send them.
#include "key_map.h"

#include <gtest/gtest.h>

#include <SDL_syswm.h>

#include "key_codes.h"

#include <cstring>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace patedit {

void PrintTo(const Key& k, std::ostream* os) {
  *os << "{" << k.code << ", U+" << std::hex << static_cast<uint32_t>(k.ch) << std::dec
      << ", addition " << static_cast<int>(k.addition) << "}";
}

namespace {

using namespace keys;

SDL_Event down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE,
               bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event up(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event e = down(scancode, sym);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

#ifdef SDL_VIDEO_DRIVER_X11
// An X event as SDL hands it out before its own events for it: a key press with the
// modifiers `state` comes just before its key event.
SDL_Event xEvent(int type, unsigned state = 0) {
  static std::deque<SDL_SysWMmsg> messages;  // alive as long as the events
  SDL_SysWMmsg& m = messages.emplace_back();
  SDL_VERSION(&m.version);
  m.subsystem = SDL_SYSWM_X11;
  m.msg.x11.event.type = type;
  m.msg.x11.event.xkey.state = state;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &m;
  return e;
}
#endif

// Feeds the events in order, as the window does: a key event without a text event
// right behind it gets none, so the key map is flushed after it.
std::vector<Key> run(const std::vector<SDL_Event>& events) {
  KeyMap map;
  std::vector<Key> keys;
  for (size_t i = 0; i < events.size(); ++i) {
    for (const Key& k : map.feed(events[i]).keys) keys.push_back(k);
    const bool textNext = i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT;
    if (events[i].type == SDL_KEYDOWN && !textNext) {
      if (auto k = map.flush()) keys.push_back(*k);
    }
  }
  return keys;
}

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<Key> keys;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const SDL_Event kA = down(SDL_SCANCODE_A, SDLK_a);
const SDL_Event kEquals = down(SDL_SCANCODE_EQUALS, SDLK_EQUALS);

class KeyMapCase : public testing::TestWithParam<Case> {};

TEST_P(KeyMapCase, GivesTheCodes) { EXPECT_EQ(run(GetParam().events), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapCase,
    testing::Values(
        // Keys that type nothing give their code at the key event.
        Case{"CursorKeys",
             {down(SDL_SCANCODE_UP, SDLK_UP), down(SDL_SCANCODE_DOWN, SDLK_DOWN),
              down(SDL_SCANCODE_LEFT, SDLK_LEFT), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT)},
             {{kUp, 0}, {kDown, 0}, {kLeft, 0}, {kRight, 0}}},
        Case{"EnterEscBackspace",
             {down(SDL_SCANCODE_RETURN, SDLK_RETURN), down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
              down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
             {{kEnter, 0}, {kEnter, 0}, {kEsc, 0}, {kBackspace, 0}}},
        Case{"KeypadCursorKeysWithoutNumLock",
             {down(SDL_SCANCODE_KP_8, SDLK_KP_8), down(SDL_SCANCODE_KP_6, SDLK_KP_6)},
             {{kUp, 0}, {kRight, 0}}},
        Case{"KeypadDigitWithNumLockTypesItself",
             {down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), text("8")},
             {{'8', U'8'}}},
        Case{"CtrlHJKLMoveAsTheCursorKeys",
             {down(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL), down(SDL_SCANCODE_J, SDLK_j, KMOD_LCTRL),
              down(SDL_SCANCODE_K, SDLK_k, KMOD_RCTRL), down(SDL_SCANCODE_L, SDLK_l, KMOD_LCTRL)},
             {{kBackspace, 0}, {kDown, 0}, {kUp, 0}, {kRight, 0}}},
        Case{"CtrlZAndCtrlD",
             {down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), down(SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL)},
             {{kCtrlZ, 0, Addition::Undo}, {kCtrlD, 0}}},
        Case{"CtrlLetterOnALayoutWithoutLatinLetters",
             {down(SDL_SCANCODE_Z, 0x044F /* я */, KMOD_LCTRL)},
             {{kCtrlZ, 0, Addition::Undo}}},
        // The additions' keys: SDL's key codes are the unshifted ones.
        Case{"RedoUndoAndTheMoves",
             {down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT),
              down(SDL_SCANCODE_Y, SDLK_y, KMOD_RCTRL), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL),
              down(SDL_SCANCODE_F2, SDLK_F2), down(SDL_SCANCODE_F5, SDLK_F5, KMOD_RSHIFT),
              down(SDL_SCANCODE_F3, SDLK_F3)},
             {{kCtrlZ, 0, Addition::Redo}, {ctrlOf('y'), 0, Addition::Redo},
              {kRight, 0, Addition::ShiftRight}, {0, 0, Addition::Tiles},
              {0, 0, Addition::RotateAnticlockwise}, {0, 0, Addition::FlipLeftRight}}},
        Case{"CtrlLetterWithATextEventCountsOnce",
             {down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), text("a")},
             {{ctrlOf('a'), 0}}},
        // Typing keys: the pair of key and text event is one key.
        Case{"LetterWithItsTextCountsOnce", {kA, text("a")}, {{'a', U'a'}}},
        Case{"ShiftedLetterAsTheLayoutTypesIt",
             {down(SDL_SCANCODE_H, SDLK_h, KMOD_LSHIFT), text("H")},
             {{'H', U'H'}}},
        // The number row gives its colour keys by place, with Shift or on a French
        // layout too; the character stays what the layout typed.
        Case{"ShiftedDigit", {down(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), text("!")}, {{'1', U'!'}}},
        Case{"NumberRowOnAFrenchLayout",
             {down(SDL_SCANCODE_1, SDLK_1), text("&"), down(SDL_SCANCODE_6, SDLK_6), text("-"),
              down(SDL_SCANCODE_0, SDLK_0), text("\u00e0"),
              down(SDL_SCANCODE_MINUS, SDLK_RIGHTPAREN), text(")")},
             {{'1', U'&'}, {'6', U'-'}, {'0', U'\u00e0'}, {'-', U')'}}},
        Case{"MinusKeyOnAGermanLayout",
             {down(SDL_SCANCODE_MINUS, 0xDF), text("\u00df")},
             {{'-', U'\u00df'}}},
        Case{"LettersByCharacterOnAFrenchLayout",
             {down(SDL_SCANCODE_A, SDLK_q), text("q"), down(SDL_SCANCODE_Q, SDLK_a), text("a")},
             {{'q', U'q'}, {'a', U'a'}}},
        Case{"DigitsAndMinus",
             {down(SDL_SCANCODE_1, SDLK_1), text("1"), down(SDL_SCANCODE_0, SDLK_0), text("0"),
              down(SDL_SCANCODE_MINUS, SDLK_MINUS), text("-")},
             {{'1', U'1'}, {'0', U'0'}, {'-', U'-'}}},
        // The key after minus gives ^ whatever it prints, the character stays its own.
        Case{"EqualsKeyOnUsLayout", {kEquals, text("=")}, {{kCaret, U'='}}},
        Case{
            "CaretKeyOnJpLayout", {down(SDL_SCANCODE_EQUALS, SDLK_CARET), text("^")}, {{kCaret, U'^'}}},
        Case{"ShiftedEqualsKey",
             {down(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT), text("+")},
             {{kCaret, U'+'}}},
        // The yen key and the backslash key both give the backslash code.
        Case{"YenKeyOnJpLayout",
             {down(SDL_SCANCODE_INTERNATIONAL3, 0xA5), text("\u00a5")},
             {{kBackslash, U'\u00a5'}}},
        Case{"YenKeyTypingBackslash",
             {down(SDL_SCANCODE_INTERNATIONAL3, SDLK_BACKSLASH), text("\\")},
             {{kBackslash, U'\\'}}},
        Case{"BackslashKeyOnUsLayout",
             {down(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH), text("\\")},
             {{kBackslash, U'\\'}}},
        Case{"ShiftedBackslashKey",
             {down(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_LSHIFT), text("|")},
             {{kBackslash, U'|'}}},
        // Characters beyond ASCII reach the line input; as commands they are nothing.
        Case{"KanaFromAnInputMethod", {text("\u3042")}, {{0, U'\u3042'}}},
        Case{"TwoCharactersInOneText", {text("\u3042a")}, {{0, U'\u3042'}, {'a', U'a'}}},
        Case{"AccentedLetter",
             {down(SDL_SCANCODE_SEMICOLON, 0xE9), text("\u00e9")},
             {{0, U'\u00e9'}}},
        // A held key repeats as key and text events, each a key of its own.
        Case{"HeldLetterRepeats",
             {kA, text("a"), down(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true), text("a"),
              down(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true), text("a")},
             {{'a', U'a'}, {'a', U'a'}, {'a', U'a'}}},
        Case{"HeldCursorKeyRepeats",
             {down(SDL_SCANCODE_RIGHT, SDLK_RIGHT), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, true),
              down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, true)},
             {{kRight, 0}, {kRight, 0}, {kRight, 0}}},
        Case{"HeldEqualsKeyRepeats",
             {kEquals, text("="), down(SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, true), text("=")},
             {{kCaret, U'='}, {kCaret, U'='}}},
        // A key whose text never comes still counts, from its key event.
        Case{"DeadKeyThenLetter",
             {down(SDL_SCANCODE_EQUALS, 0x40000000 /* no character */), kA, text("a")},
             {{kCaret, 0}, {'a', U'a'}}},
        Case{"LetterWithoutText", {kA}, {{'a', U'a'}}},
        // An input method's commit has no key event of its own: it is never taken for
        // the text of a key before it, whichever key that was.
        Case{"CommitAfterEnterBackspaceEscAndCursorKeys",
             {down(SDL_SCANCODE_RETURN, SDLK_RETURN), up(SDL_SCANCODE_RETURN, SDLK_RETURN),
              text("\u3042"), down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), text("\u3044"),
              down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), up(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
              text("\u3046"), down(SDL_SCANCODE_LEFT, SDLK_LEFT), up(SDL_SCANCODE_LEFT, SDLK_LEFT),
              text("\u3048\u304a")},
             {{kEnter, 0}, {0, U'\u3042'}, {kBackspace, 0}, {kEsc, 0}, {0, U'\u3046'},
              {kLeft, 0}, {0, U'\u3048'}, {0, U'\u304a'}}},
        // Keys that give nothing.
        Case{"ModifiersFunctionKeysAndReleases",
             {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), down(SDL_SCANCODE_F1, SDLK_F1),
              down(SDL_SCANCODE_F11, SDLK_F11), up(SDL_SCANCODE_A, SDLK_a)},
             {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

#ifdef SDL_VIDEO_DRIVER_X11
INSTANTIATE_TEST_SUITE_P(
    X11, KeyMapCase,
    testing::Values(
        // Ctrl as X had it at the press, whatever SDL's modifiers say. Typed by a
        // program, Ctrl+K then d: SDL dropped the Ctrl key-up for a repeat.
        Case{"CtrlUpThatSdlDropped",
             {xEvent(KeyPress), down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
              xEvent(KeyPress, ControlMask), down(SDL_SCANCODE_K, SDLK_k, KMOD_LCTRL),
              xEvent(KeyRelease, ControlMask), up(SDL_SCANCODE_K, SDLK_k),
              xEvent(KeyRelease, ControlMask), xEvent(KeyPress),
              down(SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL), text("d")},
             {{kUp, 0}, {'d', U'd'}}},
        // Ctrl+L while the pointer enters the window: SDL let Ctrl go at the keyboard's
        // state of the moment, before the queued press of L.
        Case{"CtrlUpThatSdlTookEarly",
             {xEvent(KeyPress), down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
              xEvent(KeymapNotify), up(SDL_SCANCODE_LCTRL, SDLK_LCTRL),
              xEvent(KeyPress, ControlMask), down(SDL_SCANCODE_L, SDLK_l)},
             {{kRight, 0}}},
        // Shift as X had it at the press too: SDL lets every modifier go when the focus
        // moves between its windows (F2's tiles window opening), and takes them up
        // again from the keyboard of the moment, not at the presses still queued.
        Case{"ShiftThatSdlLetGoAtAFocusChange",
             {xEvent(KeyPress, ShiftMask), down(SDL_SCANCODE_F5, SDLK_F5),
              xEvent(KeyPress, ControlMask | ShiftMask), down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL),
              xEvent(KeyPress, ShiftMask), down(SDL_SCANCODE_U, SDLK_u), text("U")},
             {{0, 0, Addition::RotateAnticlockwise}, {kCtrlZ, 0, Addition::Redo}, {'U', U'U'}}},
        Case{"ShiftThatSdlStillHeld",
             {xEvent(KeyPress), down(SDL_SCANCODE_F5, SDLK_F5, KMOD_LSHIFT),
              xEvent(KeyPress, ControlMask), down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_RSHIFT)},
             {{0, 0, Addition::RotateClockwise}, {kCtrlZ, 0, Addition::Undo}}},
        // A compose sequence (Compose s s): X's input method takes the three key
        // presses, SDL still reports their key events but without their X presses, then
        // the result comes as a press of key 0 with its text. Only the text counts.
        Case{"ComposeSequenceIsItsCharacterOnly",
             {xEvent(KeyPress), kA, text("a"), down(SDL_SCANCODE_RALT, 0x40000000),
              down(SDL_SCANCODE_S, SDLK_s), up(SDL_SCANCODE_S, SDLK_s),
              down(SDL_SCANCODE_S, SDLK_s), xEvent(KeyPress), text("\u00df"),
              up(SDL_SCANCODE_S, SDLK_s)},
             {{'a', U'a'}, {0, U'\u00df'}}},
        // Taken keys act as no command either: a compose sequence ending in s, d or Enter.
        Case{"TakenCommandKeys",
             {xEvent(KeyPress), kA, text("a"), down(SDL_SCANCODE_D, SDLK_d),
              down(SDL_SCANCODE_RETURN, SDLK_RETURN), down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
              down(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL), xEvent(KeyPress), down(SDL_SCANCODE_S, SDLK_s),
              text("s")},
             {{'a', U'a'}, {'s', U's'}}},
        // The number row acts by its place even when a compose sequence takes it: a
        // German dead acute (the key right of ß) after other keys, the 4 that breaks
        // its sequence, and a 2 that ends a French dead circumflex as ². They type
        // nothing; only the sequence's text does.
        Case{"TakenNumberRowKeysStillAct",
             {xEvent(KeyPress), kA, text("a"), down(SDL_SCANCODE_EQUALS, 0x0301),
              down(SDL_SCANCODE_4, SDLK_4), down(SDL_SCANCODE_LEFTBRACKET, 0x0302),
              down(SDL_SCANCODE_2, 0xE9), xEvent(KeyPress), down(SDL_SCANCODE_UNKNOWN, 0),
              text("\u00b2"), down(SDL_SCANCODE_E, SDLK_e)},
             {{'a', U'a'}, {kCaret, 0}, {'4', 0}, {'2', 0}, {0, U'\u00b2'}}},
        // IBus takes Enter to commit: its X press comes, no key event, then the text
        // from D-Bus, after a Backspace whose text never came.
        Case{"IbusCommitAfterBackspace",
             {xEvent(KeyPress), down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
              xEvent(KeyRelease), xEvent(KeyPress), xEvent(KeyRelease), text("\u65e5\u672c")},
             {{kBackspace, 0}, {0, U'\u65e5'}, {0, U'\u672c'}}},
        // Only the key event right after an X key press is its own.
        Case{"KeyEventWithoutAnXPressOfItsOwn",
             {xEvent(KeyPress, ControlMask), xEvent(KeymapNotify),
              down(SDL_SCANCODE_A, SDLK_a), text("a")},
             {{'a', U'a'}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
#endif

TEST(KeyMap, HoldsATypingKeyUntilItsText) {
  KeyMap map;
  EXPECT_TRUE(map.feed(kA).keys.empty());
  EXPECT_TRUE(map.holding());
  EXPECT_EQ(map.feed(text("a")).keys, (std::vector<Key>{{'a', U'a'}}));
  EXPECT_FALSE(map.holding());
  EXPECT_FALSE(map.flush().has_value());
}

// The window's own keys act once a press, never on the key repeating; SDL's X11 driver
// marks a press as a repeat when the same key is pressed again within 2 ms, other keys
// between, but only the key pressed last repeats.
TEST(KeyMap, WindowKeysActOncePerPress) {
  KeyMap map;
  const auto f11 = [](bool repeat) { return down(SDL_SCANCODE_F11, SDLK_F11, 0, repeat); };
  EXPECT_EQ(map.feed(f11(false)).windowKey, WindowKey::FullScreen);
  EXPECT_EQ(map.feed(f11(true)).windowKey, WindowKey::Nothing);
  EXPECT_EQ(map.feed(f11(true)).windowKey, WindowKey::Nothing);
  // Typed by a program, F11 a F11: SDL dropped the first F11 key-up for a repeat.
  EXPECT_EQ(map.feed(kA).windowKey, WindowKey::Nothing);
  EXPECT_EQ(map.feed(f11(true)).windowKey, WindowKey::FullScreen);
  EXPECT_EQ(map.feed(down(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL)).windowKey, WindowKey::KeyCard);
  EXPECT_EQ(map.feed(down(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL)).windowKey,
            WindowKey::Screenshot);
}

// Shift+F12 is the editor's (the pattern as a picture), once a press: a held key writes
// one picture.
TEST(KeyMap, ShiftF12IsTheEditorsOncePerPress) {
  KeyMap map;
  KeyEvents got = map.feed(down(SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT));
  EXPECT_EQ(got.windowKey, WindowKey::Nothing);
  EXPECT_EQ(got.keys, (std::vector<Key>{{0, 0, Addition::PatternPicture}}));
  got = map.feed(down(SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, true));
  EXPECT_EQ(got.windowKey, WindowKey::Nothing);
  EXPECT_TRUE(got.keys.empty());
}

// SDL queues a key's text right behind its key event or not at all, so a text after a
// flush is an input method's commit of its own.
TEST(KeyMap, TextArrivingAfterAFlushIsACommitOfItsOwn) {
  KeyMap map;
  map.feed(kEquals);
  EXPECT_EQ(map.flush(), (std::optional<Key>{Key{kCaret, U'='}}));
  EXPECT_EQ(map.feed(text("\u3042")).keys, (std::vector<Key>{{0, U'\u3042'}}));
  // The next press types again.
  map.feed(kA);
  EXPECT_EQ(map.feed(text("a")).keys, (std::vector<Key>{{'a', U'a'}}));
}

// While the key card is shown, a press only closes it: no key, nor its text; a key held
// down closes nothing more, and a commit after it still counts. F12's screenshot gives
// the editor nothing either.
TEST(KeyMap, WindowKeysAndTheirTextGiveNothing) {
  KeyMap map;
  KeyEvents got = map.feed(kA, true);
  EXPECT_EQ(got.windowKey, WindowKey::CloseCard);
  EXPECT_TRUE(got.keys.empty());
  EXPECT_TRUE(map.feed(text("a")).keys.empty());
  got = map.feed(down(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true), true);
  EXPECT_EQ(got.windowKey, WindowKey::Nothing);
  EXPECT_TRUE(got.keys.empty());
  EXPECT_FALSE(map.flush().has_value());  // no text came behind it
  got = map.feed(down(SDL_SCANCODE_F12, SDLK_F12));
  EXPECT_EQ(got.windowKey, WindowKey::Screenshot);
  EXPECT_TRUE(got.keys.empty());
  EXPECT_FALSE(map.flush().has_value());
  EXPECT_EQ(map.feed(text("\u3042")).keys, (std::vector<Key>{{0, U'\u3042'}}));
}

#ifdef SDL_VIDEO_DRIVER_X11
// A key the input method takes closes no key card: only what it makes of it counts.
TEST(KeyMap, TakenKeyClosesNoCard) {
  KeyMap map;
  map.feed(xEvent(KeyPress));
  map.feed(kA, true);
  const KeyEvents got = map.feed(down(SDL_SCANCODE_S, SDLK_s), true);
  EXPECT_EQ(got.windowKey, WindowKey::Nothing);
  EXPECT_TRUE(got.keys.empty());
}
#endif

TEST(KeyMap, ScancodesAreTheTablesKeys) {
  const struct {
    SDL_Scancode scancode;
    PhysicalKey key;
  } cases[] = {
      {SDL_SCANCODE_A, PhysicalKey::KeyA},
      {SDL_SCANCODE_Z, PhysicalKey::KeyZ},
      {SDL_SCANCODE_1, PhysicalKey::Digit1},
      {SDL_SCANCODE_0, PhysicalKey::Digit0},
      {SDL_SCANCODE_MINUS, PhysicalKey::Minus},
      {SDL_SCANCODE_EQUALS, PhysicalKey::Equal},
      {SDL_SCANCODE_BACKSLASH, PhysicalKey::Backslash},
      {SDL_SCANCODE_NONUSHASH, PhysicalKey::Backslash},
      {SDL_SCANCODE_INTERNATIONAL1, PhysicalKey::IntlRo},
      {SDL_SCANCODE_INTERNATIONAL3, PhysicalKey::IntlYen},
      {SDL_SCANCODE_RETURN, PhysicalKey::Enter},
      {SDL_SCANCODE_RETURN2, PhysicalKey::Enter},
      {SDL_SCANCODE_KP_ENTER, PhysicalKey::NumpadEnter},
      {SDL_SCANCODE_ESCAPE, PhysicalKey::Escape},
      {SDL_SCANCODE_BACKSPACE, PhysicalKey::Backspace},
      {SDL_SCANCODE_UP, PhysicalKey::ArrowUp},
      {SDL_SCANCODE_LEFT, PhysicalKey::ArrowLeft},
      {SDL_SCANCODE_KP_8, PhysicalKey::Numpad8},
      {SDL_SCANCODE_KP_0, PhysicalKey::Numpad0},
      {SDL_SCANCODE_F1, PhysicalKey::F1},
      {SDL_SCANCODE_F11, PhysicalKey::F11},
      {SDL_SCANCODE_F12, PhysicalKey::F12},
      {SDL_SCANCODE_LCTRL, PhysicalKey::ControlLeft},
      {SDL_SCANCODE_UNKNOWN, PhysicalKey::Unknown},
      {SDL_SCANCODE_MUTE, PhysicalKey::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(physicalKeyOf(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
  }
}

}  // namespace
}  // namespace patedit
