#include "window_title.h"

namespace patedit {

namespace {

constexpr const char* kName = "patedit";
constexpr const char* kDash = " \u2014 ";  // an em dash between spaces

constexpr const char* kReplacement = "\uFFFD";

// The length of the well-formed UTF-8 sequence at s[i] of a printable character; 0
// when there is none.
size_t sequenceAt(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
  size_t n = 0;
  char32_t c = 0;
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
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0U) != 0x80U) return 0;
    c = c << 6 | (t & 0x3FU);
  }
  const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  const bool control = c >= 0x80 && c < 0xA0;
  if (overlong || surrogate || control || c > 0x10FFFF) return 0;
  return n;
}

}  // namespace

std::string WindowTitle::shownName(const std::string& name) {
  std::string shown;
  for (size_t i = 0; i < name.size();) {
    const size_t n = sequenceAt(name, i);
    if (n == 0) {
      shown += kReplacement;
      ++i;
    } else {
      shown.append(name, i, n);
      i += n;
    }
  }
  return shown;
}

std::string WindowTitle::text() const {
  if (!note_.empty()) return kName + std::string(kDash) + note_;
  if (unsaved_) return kName + std::string(kDash) + "*" + file_;
  if (!file_.empty()) return kName + std::string(kDash) + file_;
  return kName;
}

}  // namespace patedit
