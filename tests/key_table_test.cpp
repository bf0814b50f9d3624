// The physical-key table both frontends share: W3C code names, USB HID usages, and
// the rules that turn a press into the editor's Key.
#include "key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "key_codes.h"

namespace patedit {

// Checks the shared key table from both ends. The first tests look keys up by name and by usage
// and back. The parameterised suite then feeds hand-built presses to keyOfPress, and the
// number-row test compares keyOfPress with typedKey under four layouts. The two PrintTo overloads
// have to stand in the namespaces of their types, because GoogleTest finds them by
// argument-dependent lookup when a comparison or parameter is printed. The one for Key switches
// the stream to hex for the character alone and back to decimal, as the flag would otherwise stick
// to later numbers.
void PrintTo(const Key& k, std::ostream* os) {
  *os << "{" << k.code << ", U+" << std::hex << static_cast<uint32_t>(k.ch) << std::dec
      << ", addition " << static_cast<int>(k.addition) << "}";
}

namespace {

using namespace keys;
using P = PhysicalKey;

// Walks the whole byte range of usages, so a key added to the table is covered without naming it
// here. Usages that give Unknown are skipped; every other one must have a name that leads back to
// the same key.
TEST(KeyTable, CodeNamesAndUsagesRoundTrip) {
  for (int usage = 0; usage <= 0xFF; ++usage) {
    const P key = physicalKeyFromUsage(usage);
    if (key == P::Unknown) continue;
    const std::string_view code = codeOfPhysicalKey(key);
    // Fatal, unlike the checks below, because an empty name would only make the reverse lookup
    // fail with nothing useful in its message.
    ASSERT_FALSE(code.empty()) << usage;
    EXPECT_EQ(physicalKeyFromCode(code), key) << code;
    // The enumerator's value is its usage, and 0x32 is the one exception: it gives Backslash,
    // whose own value is 0x31. Any other usage folded onto a second key would fail here.
    if (usage != 0x32) {
      EXPECT_EQ(static_cast<int>(key), usage) << code;
    }
  }
}

TEST(KeyTable, CodeNames) {
  const struct {
    const char* code;
    P key;
    int usage;
  } cases[] = {
      {"KeyA", P::KeyA, 0x04},          {"KeyZ", P::KeyZ, 0x1D},
      {"Digit1", P::Digit1, 0x1E},      {"Digit0", P::Digit0, 0x27},
      {"Enter", P::Enter, 0x28},        {"Escape", P::Escape, 0x29},
      {"Backspace", P::Backspace, 0x2A}, {"Minus", P::Minus, 0x2D},
      {"Equal", P::Equal, 0x2E},        {"Backslash", P::Backslash, 0x31},
      {"F1", P::F1, 0x3A},              {"F11", P::F11, 0x44},
      {"F12", P::F12, 0x45},            {"ArrowRight", P::ArrowRight, 0x4F},
      {"ArrowUp", P::ArrowUp, 0x52},    {"NumpadEnter", P::NumpadEnter, 0x58},
      {"Numpad8", P::Numpad8, 0x60},    {"IntlRo", P::IntlRo, 0x87},
      {"IntlYen", P::IntlYen, 0x89},    {"MetaRight", P::MetaRight, 0xE7},
  };
  for (const auto& c : cases) {
    // The three lookups are checked against a fixed table because the round trip alone would still
    // pass if two names were swapped consistently in both directions.
    EXPECT_EQ(physicalKeyFromCode(c.code), c.key) << c.code;
    EXPECT_EQ(physicalKeyFromUsage(c.usage), c.key) << c.code;
    EXPECT_EQ(codeOfPhysicalKey(c.key), c.code);
  }
  // The ISO key beside Enter is the W3C's Backslash.
  EXPECT_EQ(physicalKeyFromUsage(0x32), P::Backslash);
  // Names must match in full and in case: a bare prefix such as "Key" or "Digit" is no key, nor is
  // a prefix with too many letters after it.
  for (const char* unknown : {"", "keya", "Digit", "Key", "KeyAA", "Unidentified", "F13"}) {
    EXPECT_EQ(physicalKeyFromCode(unknown), P::Unknown) << unknown;
  }
  // Values on both sides of the table and in its gaps. 0x32 + 0x100 has the low byte 0x32, so a
  // lookup that cut the usage down to a byte would wrongly give Backslash; 0x10000 does the same
  // for a cut to 16 bits, which leaves 0. 0xE8 is one past MetaRight.
  for (const int usage : {-1, 0, 1, 0x32 + 0x100, 0x66, 0xE8, 0x10000}) {
    EXPECT_EQ(physicalKeyFromUsage(usage), P::Unknown) << usage;
  }
  EXPECT_EQ(codeOfPhysicalKey(P::Unknown), "");
}

// One row of the suite below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The character in press and the one in typed are separate
// inputs: Shift with H has 'h' in the press and 'H' typed. An empty optional means the press must
// give no key at all, which differs from a Key with code 0.
struct PressCase {
  const char* name;
  Press press;
  char32_t typed;
  std::optional<Key> key;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class KeyOfPress : public testing::TestWithParam<PressCase> {};

TEST_P(KeyOfPress, GivesTheKey) {
  const PressCase& c = GetParam();
  EXPECT_EQ(keyOfPress(c.press, c.typed), c.key);
}

// Fills Press by position, so the order here must follow the order of its members. The three flags
// are all bool, and swapping two of them would still compile: "true, false, true" is Ctrl and
// Shift without NumLock.
constexpr Press press(P key, char32_t ch = 0, bool ctrl = false, bool numLock = false,
                      bool shift = false) {
  return {key, ch, ctrl, numLock, shift};
}

using A = Addition;

// What each key of the number row types on each layout, unshifted, and the colour key
// it must give whatever that is: 1 ... 0, then -, ^ and the yen key's backslash.
struct RowKey {
  P key;
  // The expected code is the same for all four layouts, while the expected character changes with
  // each one.
  int code;
  const char* us;  // what the layouts type, as UTF-8
  const char* jp;
  const char* fr;
  const char* de;
};

// The cases come in pairs that differ in one input, so read neighbours together. Numpad8 gives kUp
// without NumLock and '8' with it, and Ctrl changes Numpad6 only while NumLock is off. Most Ctrl
// rows type 0, so their letter can come only from the press: KeyY with 'z' is Undo, while KeyZ
// with U+044F falls back to the key's place and is Undo as well. A new row needs a name of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Presses, KeyOfPress,
    testing::Values(
        PressCase{"ArrowUp", press(P::ArrowUp), 0, Key{kUp, 0}},
        PressCase{"ArrowDown", press(P::ArrowDown), 0, Key{kDown, 0}},
        PressCase{"ArrowLeft", press(P::ArrowLeft), 0, Key{kLeft, 0}},
        PressCase{"ArrowRight", press(P::ArrowRight), 0, Key{kRight, 0}},
        PressCase{"Enter", press(P::Enter), U'\r', Key{kEnter, 0}},
        PressCase{"NumpadEnter", press(P::NumpadEnter), 0, Key{kEnter, 0}},
        PressCase{"Escape", press(P::Escape), 0, Key{kEsc, 0}},
        PressCase{"Backspace", press(P::Backspace), 0, Key{kBackspace, 0}},
        PressCase{"Tab", press(P::Tab), U'\t', Key{kTab, 0}},
        PressCase{"Numpad8WithoutNumLock", press(P::Numpad8), 0, Key{kUp, 0}},
        PressCase{"Numpad2WithoutNumLock", press(P::Numpad2), 0, Key{kDown, 0}},
        PressCase{"Numpad4WithoutNumLock", press(P::Numpad4), 0, Key{kLeft, 0}},
        PressCase{"Numpad6WithoutNumLock", press(P::Numpad6), 0, Key{kRight, 0}},
        PressCase{"Numpad5WithoutNumLockIsNothing", press(P::Numpad5), 0, std::nullopt},
        PressCase{"Numpad8WithNumLockTypes", press(P::Numpad8, U'8', false, true), U'8',
                  Key{'8', U'8'}},
        PressCase{"CtrlH", press(P::KeyH, U'h', true), 0, Key{kBackspace, 0}},
        PressCase{"CtrlJ", press(P::KeyJ, U'j', true), 0, Key{kDown, 0}},
        PressCase{"CtrlK", press(P::KeyK, U'k', true), 0, Key{kUp, 0}},
        PressCase{"CtrlL", press(P::KeyL, U'l', true), 0, Key{kRight, 0}},
        PressCase{"CtrlZ", press(P::KeyZ, U'z', true), 0, Key{kCtrlZ, 0, A::Undo}},
        // Ctrl+Shift+Z keeps Ctrl+Z's code, which the name line knows.
        PressCase{"CtrlShiftZ", press(P::KeyZ, U'Z', true, false, true), 0,
                  Key{kCtrlZ, 0, A::Redo}},
        PressCase{"CtrlY", press(P::KeyY, U'y', true), 0, Key{ctrlOf('y'), 0, A::Redo}},
        PressCase{"CtrlYOnGerman", press(P::KeyZ, U'y', true), 0, Key{ctrlOf('y'), 0, A::Redo}},
        // Ctrl with a cursor key keeps the key's code for the prompts and the name line.
        PressCase{"CtrlArrowUp", press(P::ArrowUp, 0, true), 0, Key{kUp, 0, A::ShiftUp}},
        PressCase{"CtrlArrowDown", press(P::ArrowDown, 0, true), 0, Key{kDown, 0, A::ShiftDown}},
        PressCase{"CtrlArrowLeft", press(P::ArrowLeft, 0, true), 0, Key{kLeft, 0, A::ShiftLeft}},
        PressCase{"CtrlArrowRight", press(P::ArrowRight, 0, true), 0,
                  Key{kRight, 0, A::ShiftRight}},
        PressCase{"CtrlNumpad6WithoutNumLock", press(P::Numpad6, 0, true), 0,
                  Key{kRight, 0, A::ShiftRight}},
        PressCase{"CtrlNumpad6WithNumLockTypes", press(P::Numpad6, U'6', true, true), U'6',
                  Key{'6', U'6'}},
        PressCase{"F2", press(P::F2), 0, Key{0, 0, A::Tiles}},
        PressCase{"F3", press(P::F3), 0, Key{0, 0, A::FlipLeftRight}},
        PressCase{"F4", press(P::F4), 0, Key{0, 0, A::FlipTopBottom}},
        PressCase{"F5", press(P::F5), 0, Key{0, 0, A::RotateClockwise}},
        PressCase{"ShiftF5", press(P::F5, 0, false, false, true), 0,
                  Key{0, 0, A::RotateAnticlockwise}},
        PressCase{"CtrlF5StaysTheBrowsers", press(P::F5, 0, true), 0, std::nullopt},
        PressCase{"F6", press(P::F6), 0, Key{0, 0, A::MirrorMode}},
        PressCase{"F7", press(P::F7), 0, Key{0, 0, A::WrapMode}},
        PressCase{"CtrlF7StaysTheBrowsers", press(P::F7, 0, true), 0, std::nullopt},
        // Ctrl+Shift with a cursor key shifts half a tile, and keeps the key's code too.
        PressCase{"CtrlShiftArrowUp", press(P::ArrowUp, 0, true, false, true), 0,
                  Key{kUp, 0, A::HalfShiftUp}},
        PressCase{"CtrlShiftArrowDown", press(P::ArrowDown, 0, true, false, true), 0,
                  Key{kDown, 0, A::HalfShiftDown}},
        PressCase{"CtrlShiftArrowLeft", press(P::ArrowLeft, 0, true, false, true), 0,
                  Key{kLeft, 0, A::HalfShiftLeft}},
        PressCase{"CtrlShiftArrowRight", press(P::ArrowRight, 0, true, false, true), 0,
                  Key{kRight, 0, A::HalfShiftRight}},
        PressCase{"CtrlShiftNumpad4WithoutNumLock", press(P::Numpad4, 0, true, false, true), 0,
                  Key{kLeft, 0, A::HalfShiftLeft}},
        PressCase{"ShiftArrowUpIsTheArrow", press(P::ArrowUp, 0, false, false, true), 0,
                  Key{kUp, 0}},
        // Ctrl+C and Ctrl+V are their codes, which the editor's additions take.
        PressCase{"CtrlC", press(P::KeyC, U'c', true), 0, Key{keys::kCtrlC, 0}},
        PressCase{"CtrlV", press(P::KeyV, U'v', true), 0, Key{keys::kCtrlV, 0}},
        PressCase{"ShiftF12", press(P::F12, 0, false, false, true), 0,
                  Key{0, 0, A::PatternPicture}},
        PressCase{"F12AloneIsTheWindowsScreenshot", press(P::F12), 0, std::nullopt},
        PressCase{"CtrlX", press(P::KeyX, U'x', true), 0, Key{ctrlOf('x'), 0}},
        PressCase{"CtrlShiftD", press(P::KeyD, U'D', true), 0, Key{kCtrlD, 0}},
        // Ctrl with a letter goes by the letter the layout prints: German Y and Z swap.
        PressCase{"CtrlZOnGerman", press(P::KeyY, U'z', true), 0, Key{kCtrlZ, 0, A::Undo}},
        PressCase{"CtrlWithoutLatinLetters", press(P::KeyZ, U'\u044F', true), 0,
                  Key{kCtrlZ, 0, A::Undo}},
        PressCase{"CtrlDigitIsTheDigit", press(P::Digit1, U'1', true), U'1', Key{'1', U'1'}},
        // Letters by the character the layout types: French A and Q swap.
        PressCase{"LetterByCharacter", press(P::KeyA, U'q'), U'q', Key{'q', U'q'}},
        PressCase{"ShiftedLetter", press(P::KeyH, U'h'), U'H', Key{'H', U'H'}},
        PressCase{"Space", press(P::Space, U' '), U' ', Key{' ', U' '}},
        // The number row by its place, with Shift too; the character stays its own.
        PressCase{"ShiftedDigit", press(P::Digit1, U'1'), U'!', Key{'1', U'!'}},
        PressCase{"ShiftedEqual", press(P::Equal, U'='), U'+', Key{kCaret, U'+'}},
        PressCase{"DeadKeyOnTheRow", press(P::Equal), 0, Key{kCaret, 0}},
        PressCase{"IntlRoTypesBackslash", press(P::IntlRo, U'\\'), U'\\', Key{kBackslash, U'\\'}},
        PressCase{"IntlRoShiftedTypesUnderscore", press(P::IntlRo, U'\\'), U'_',
                  Key{'_', U'_'}},
        // Characters beyond ASCII reach the line input; as commands they are nothing.
        PressCase{"AccentedLetter", press(P::Semicolon, U'\u00e9'), U'\u00e9',
                  Key{0, U'\u00e9'}},
        PressCase{"TextWithoutAKey", press(P::Unknown), U'\u3042', Key{0, U'\u3042'}},
        PressCase{"FunctionKey", press(P::F1), 0, std::nullopt},
        PressCase{"Shift", press(P::ShiftLeft), 0, std::nullopt},
        PressCase{"Unknown", press(P::Unknown), 0, std::nullopt}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// Runs each row key through four layouts. On the French one Digit6 types '-', which is also the
// code of the Minus key, yet the result must be code '6' with the character '-'.
TEST(KeyTable, NumberRowOnEveryLayout) {
  const RowKey row[] = {
      {P::Digit1, '1', "1", "1", "&", "1"},
      {P::Digit2, '2', "2", "2", "\u00e9", "2"},
      {P::Digit3, '3', "3", "3", "\"", "3"},
      {P::Digit4, '4', "4", "4", "'", "4"},
      {P::Digit5, '5', "5", "5", "(", "5"},
      {P::Digit6, '6', "6", "6", "-", "6"},
      {P::Digit7, '7', "7", "7", "\u00e8", "7"},
      {P::Digit8, '8', "8", "8", "_", "8"},
      {P::Digit9, '9', "9", "9", "\u00e7", "9"},
      {P::Digit0, '0', "0", "0", "\u00e0", "0"},
      {P::Minus, '-', "-", "-", ")", "\u00df"},
      {P::Equal, kCaret, "=", "^", "=", ""},  // a dead key on German layouts
      {P::IntlYen, kBackslash, "", "\u00a5", "", ""},
      {P::Backslash, kBackslash, "\\", "]", "*", "#"},
  };
  // Decodes the first character of a UTF-8 string. It has no branch for four-byte sequences, so
  // the table may hold only characters up to U+FFFF.
  const auto charOf = [](const char* utf8) -> char32_t {
    // Plain char may be signed, and a lead byte such as 0xC3 would then be negative and pass the
    // ASCII test below.
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    // No character becomes 0, the value that the presses above use for a key that types nothing,
    // such as a dead key.
    if (b[0] == 0) return 0;
    if (b[0] < 0x80) return b[0];
    // For U+00E9 the bytes are C3 A9: 0x03 shifted left by 6 is 0xC0, and with 0x29 from the
    // second byte that makes 0xE9.
    if (b[0] < 0xE0) return static_cast<char32_t>((b[0] & 0x1F) << 6 | (b[1] & 0x3F));
    return static_cast<char32_t>((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
  };
  for (const RowKey& k : row) {
    EXPECT_TRUE(givesByPlace(k.key));
    for (const char* typed : {k.us, k.jp, k.fr, k.de}) {
      const char32_t ch = charOf(typed);
      // The extra parentheses around the Key keep the preprocessor from splitting the macro's
      // arguments at the comma inside the braces.
      EXPECT_EQ(keyOfPress(press(k.key, ch), ch), (Key{k.code, ch}))
          << codeOfPhysicalKey(k.key) << " typing " << typed;
      // typedKey gets no modifiers and must agree with keyOfPress for the same key and character.
      EXPECT_EQ(typedKey(k.key, ch), (Key{k.code, ch})) << codeOfPhysicalKey(k.key);
    }
  }
  // Keys that go by character or by function instead. IntlRo belongs here although it can type a
  // backslash as IntlYen's place does: with '_' typed it must give '_'.
  for (const P other : {P::KeyQ, P::IntlRo, P::BracketLeft, P::Numpad1, P::Space, P::Enter}) {
    EXPECT_FALSE(givesByPlace(other)) << codeOfPhysicalKey(other);
  }
}

// Printable ASCII from the space (32) to the tilde (126) is its own code, and the yen sign shares
// 92 with the backslash. The values just outside, such as 0x7F and the tab, have code 0.
TEST(KeyTable, CodeOfChar) {
  const struct {
    char32_t ch;
    int code;
  } cases[] = {{U' ', 32},      {U'~', 126}, {U'^', 94},     {U'\\', 92},
               {U'\u00a5', 92}, {0x7F, 0},   {U'\u3042', 0}, {U'\t', 0}};
  for (const auto& c : cases) EXPECT_EQ(codeOfChar(c.ch), c.code) << static_cast<uint32_t>(c.ch);
}

}  // namespace
}  // namespace patedit
