/*
 * Builds the window's title as UTF-8 from the state the setters leave. A file name is turned into
 * printable text once, when it is set: kept as it is if the whole name is well-formed UTF-8, else
 * read byte by byte through the font's table, with escapes for what remains. The title itself is
 * put together afresh on each call, from the stored name, flags and modes, or from the note alone
 * while there is one.
 */
#include "window_title.h"

#include "font/font.h"
#include "utf8.h"

namespace patedit {

namespace {

constexpr const char* kName = "patedit";
constexpr const char* kDash = " \u2014 ";  // an em dash between spaces
constexpr const char* kKept = "an unsaved pattern was kept: Ctrl+R brings it back";
// Each mirror setting's words, Mirror::Off's none.
constexpr const char* kMirrors[] = {"", "mirror left-right", "mirror top-bottom",
                                    "mirror both ways"};

// The length of the well-formed UTF-8 sequence at s[i], its scalar in `c`; 0 when
// there is none.
size_t sequenceAt(const std::string& s, size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  c = b;
  if (b < 0x80) return 1;
  size_t n = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences need no check further
  // down.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    c = b & 0x1FU;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    c = b & 0x0FU;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    c = b & 0x07U;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0U) != 0x80U) return 0;
    // Each continuation byte adds six bits: E2 80 94 gives 0x2, 0x80, then 0x2014.
    c = c << 6 | (t & 0x3FU);
  }
  const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (overlong || surrogate || c > 0x10FFFF) return 0;
  return n;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool isUtf8(const std::string& s) {
  char32_t c = 0;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    if ((n = sequenceAt(s, i, c)) == 0) return false;
  }
  return true;
}

void appendEscaped(std::string& shown, const std::string& bytes, size_t at, size_t n) {
  for (size_t k = at; k < at + n; ++k) appendEscapedByte(shown, static_cast<unsigned char>(bytes[k]));
}

}  // namespace

std::string WindowTitle::shownName(const std::string& name) {
  std::string shown;
  if (isUtf8(name)) {
    char32_t c = 0;
    for (size_t i = 0, n = 0; i < name.size(); i += n) {
      // Never 0 here, since isUtf8 has passed the whole name, so the loop always advances.
      n = sequenceAt(name, i, c);
      if (isControl(c)) {
        appendEscaped(shown, name, i, n);
      } else {
        shown.append(name, i, n);
      }
    }
    return shown;
  }
  // Not UTF-8: the editor's own encoding, as its screen showed the name typed.
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<uint8_t>(name[i]);
    const uint8_t next = i + 1 < name.size() ? static_cast<uint8_t>(name[i + 1]) : 0;
    // The byte is tried alone first; only when that gives no character is it paired with the next.
    if (const char32_t half = font::unicodeOf(b); half != 0) {
      appendUtf8(shown, half);
      ++i;
    } else if (const char32_t full = font::unicodeOf(b << 8 | next); full != 0) {
      appendUtf8(shown, full);
      i += 2;
    } else {
      appendEscaped(shown, name, i, 1);
      ++i;
    }
  }
  return shown;
}

std::string WindowTitle::text() const {
  if (!note_.empty()) return kName + std::string(kDash) + note_;
  std::string title = kName;
  if (unsaved_) {
    // The brackets make a std::string first; two plain literals cannot be added.
    title += kDash + ("*" + file_);
  } else if (!file_.empty()) {
    title += kDash + file_;
  }
  title += modesText(modes_);
  if (kept_) title += kDash + std::string(kKept);
  return title;
}

std::string WindowTitle::modesText(const DrawingModes& modes) {
  std::string named;
  const auto add = [&named](const char* word) {
    // The first word opens the bracket, so an empty string at the end means no mode was on.
    named += named.empty() ? " (" : ", ";
    named += word;
  };
  if (modes.mark) add("mark");
  if (modes.wrap) add("wrap");
  // The enum's value is the index, so kMirrors must keep the order of Mirror.
  if (modes.mirror != Mirror::Off) add(kMirrors[static_cast<int>(modes.mirror)]);
  if (!named.empty()) named += ')';
  return named;
}

}  // namespace patedit
