/*
 * Under X11 the answer is read from the root window's properties: a window manager has to announce
 * itself and then list full screen among the things it supports. rootProperty fetches and checks
 * one property, and hasFullscreenManager combines the two.
 */
#include "fullscreen.h"

#include "x11_window.h"

namespace patedit {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

// The 32-bit items of the root window's property `name` of `type`; false when it has none.
bool rootProperty(::Display* display, const char* name, Atom type, unsigned char** data,
                  unsigned long* count) {
  Atom actualType = None;
  int format = 0;
  unsigned long after = 0;
  const Atom property = XInternAtom(display, name, False);
  // The call can succeed for a property that is missing or of another type, hence the further
  // checks. `*data` may be set even when the result is false, so the caller frees it either way.
  return XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, type,
                            &actualType, &format, count, &after, data) == Success &&
         *data && actualType == type && format == 32;
}

bool hasFullscreenManager(::Display* display) {
  unsigned char* check = nullptr;
  unsigned long count = 0;
  const bool managed =
      rootProperty(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, &count) && count > 0;
  if (check) XFree(check);
  if (!managed) return false;
  unsigned char* supported = nullptr;
  bool fullscreen = false;
  if (rootProperty(display, "_NET_SUPPORTED", XA_ATOM, &supported, &count)) {
    const Atom wanted = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Xlib hands over 32-bit items as an array of longs, whatever a long's size, which is why they
    // are read as Atom.
    const auto* atoms = reinterpret_cast<const Atom*>(supported);
    for (unsigned long i = 0; i < count && !fullscreen; ++i) fullscreen = atoms[i] == wanted;
  }
  if (supported) XFree(supported);
  return fullscreen;
}

}  // namespace
#endif

bool canGoFullscreen(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  if (const auto x11 = x11WindowOf(window)) return hasFullscreenManager(x11->display);
#else
  (void)window;
#endif
  return true;
}

}  // namespace patedit
