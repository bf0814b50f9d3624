#pragma once
// The byte codes the keyboard gives and the editor, the console and the window agree on.

namespace patedit::keys {

// The code of Ctrl with a letter, 'a' ... 'z': 1 ... 26.
constexpr int ctrlOf(char letter) { return letter - 'a' + 1; }

inline constexpr int kCtrlC = ctrlOf('c');
inline constexpr int kCtrlD = ctrlOf('d');
inline constexpr int kBackspace = 8;  // also cursor left and Ctrl+H
inline constexpr int kTab = 9;
inline constexpr int kLeft = 8;
inline constexpr int kDown = 10;
inline constexpr int kUp = 11;
inline constexpr int kRight = 12;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlV = ctrlOf('v');
inline constexpr int kCtrlX = ctrlOf('x');
inline constexpr int kCtrlZ = ctrlOf('z');
inline constexpr int kEsc = 27;
inline constexpr int kBackslash = 92;  // the yen key
inline constexpr int kCaret = 94;

}  // namespace patedit::keys
