#include "window_title.h"

namespace patedit {

namespace {

constexpr const char* kName = "patedit";
constexpr const char* kDash = " \u2014 ";  // an em dash between spaces

}  // namespace

std::string WindowTitle::text() const {
  if (!note_.empty()) return kName + std::string(kDash) + note_;
  if (!file_.empty()) return kName + std::string(kDash) + file_;
  return kName;
}

}  // namespace patedit
