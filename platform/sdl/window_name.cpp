/*
 * Writes the title straight into the X11 window's properties when the window is on X, and
 * otherwise leaves it to SDL.
 */
#include "window_name.h"

#include "x11_window.h"

#include <initializer_list>

namespace patedit {

void setWindowName(SDL_Window* window, const std::string& utf8) {
#ifdef SDL_VIDEO_DRIVER_X11
  const auto x11 = x11WindowOf(window);
  if (!x11) {
    SDL_SetWindowTitle(window, utf8.c_str());
    return;
  }
  ::Display* display = x11->display;
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto length = static_cast<int>(utf8.size());
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    XChangeProperty(display, x11->window, XInternAtom(display, property, False),
                    utf8String, 8, PropModeReplace, bytes, length);
  }
  // Xlib queues requests; without the flush the new title could wait until some later call sends
  // the buffer.
  XFlush(display);
#else
  SDL_SetWindowTitle(window, utf8.c_str());
#endif
}

}  // namespace patedit
