#pragma once
// The X11 side of an SDL window, for the few things the window does under X that SDL
// leaves undone.
#include <SDL_syswm.h>

#include <optional>

namespace patedit {

#ifdef SDL_VIDEO_DRIVER_X11
struct X11Window {
  ::Display* display;
  ::Window window;
};

// The X display and window behind `window`; empty when it is not on X.
inline std::optional<X11Window> x11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}
#endif

}  // namespace patedit
