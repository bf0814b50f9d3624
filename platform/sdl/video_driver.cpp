/*
 * Answers from strings alone, without calling SDL or libwayland: a driver name is looked up in a
 * fixed list, and Wayland's environment values are tested for their form.
 */
#include "video_driver.h"

#include <strings.h>

#include <algorithm>
#include <array>

namespace patedit {

bool givesVisibleWindow(const char* driver) {
  if (!driver) return false;
  constexpr std::array<const char*, 6> kShown = {"x11", "wayland", "KMSDRM", "RPI", "vivante",
                                                 "directfb"};
  return std::ranges::any_of(kShown, [driver](const char* known) { return strcasecmp(driver, known) == 0; });
}

bool waylandCanConnect(const char* socket, const char* display, const char* runtimeDir) {
  const auto absolute = [](const char* path) { return path && path[0] == '/'; };
  // A relative `display` such as wayland-0 passes only with a `socket` or an absolute
  // `runtimeDir`.
  return socket || absolute(display) || absolute(runtimeDir);
}

}  // namespace patedit
