/*
 * Ties one window's stacking to another's by setting or deleting X's transient hint; without X11
 * it does nothing.
 */
#include "window_above.h"

#include "x11_window.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xutil.h>
#endif

namespace patedit {

void keepAbove(SDL_Window* window, SDL_Window* owner) {
#ifdef SDL_VIDEO_DRIVER_X11
  const auto x11 = x11WindowOf(window);
  if (!x11) return;
  if (owner) {
    const auto above = x11WindowOf(owner);
    if (!above) return;
    XSetTransientForHint(x11->display, x11->window, above->window);
  } else {
    XDeleteProperty(x11->display, x11->window, XA_WM_TRANSIENT_FOR);
  }
  // Xlib only queues either request; unflushed, the change could wait for later X traffic.
  XFlush(x11->display);
#else
  (void)window;
  (void)owner;
#endif
}

}  // namespace patedit
