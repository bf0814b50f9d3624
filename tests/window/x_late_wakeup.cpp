// The window closes cleanly even when SDL's wake-up message reaches the X server only
// after the window is gone. SDL wakes its wait for events with a message that a second
// X connection sends to the window, so the server may handle it after the destruction
// that the window's own connection asked for later, as when the editor quits on the key
// that ended the wait. A server grab on the window's connection holds the message back
// until then every time; the X error it gets must not end the program.
//
//   x_late_wakeup   (on an X display) exit status 0 when the window closed cleanly
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

#include "graphics.h"
#include "key_codes.h"
#include "sdl_window.h"
#include "text_layer.h"

namespace {

// The window SdlWindow opened: the only one there is.
SDL_Window* theWindow() {
  for (Uint32 id = 1; id < 16; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

}  // namespace

int main() {
  patedit::SdlWindow window;
  if (!window.open()) {
    std::fprintf(stderr, "x_late_wakeup: no window\n");
    return 2;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* sdlWindow = theWindow();
  if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "x_late_wakeup: not an X11 window\n");
    return 2;
  }
  ::Display* x = info.info.x11.display;
  const KeyCode right = XKeysymToKeycode(x, XK_Right);
  XSetInputFocus(x, info.info.x11.window, RevertToParent, CurrentTime);

  patedit::Graphics graphics(window);
  patedit::TextLayer text;
  // A first key: the first frame is presented, and the next wait has nothing to send.
  XTestFakeKeyEvent(x, right, True, 0);
  XTestFakeKeyEvent(x, right, False, 0);
  XFlush(x);
  const patedit::Key first = window.waitKey(graphics, text);

  // The next key comes from the server a little later, while SDL waits for it; the
  // wake-up message it sends for it waits behind the grab until the window is gone.
  XGrabServer(x);
  XTestFakeKeyEvent(x, right, True, 200);
  XTestFakeKeyEvent(x, right, False, 0);
  XFlush(x);
  const patedit::Key second = window.waitKey(graphics, text);
  window.close();  // destroys the window under the grab, then closes SDL's connections

  if (first.code != patedit::keys::kRight || second.code != patedit::keys::kRight) {
    std::fprintf(stderr, "x_late_wakeup: keys %d and %d, not two cursor rights\n", first.code,
                 second.code);
    return 1;
  }
  std::printf("x_late_wakeup: closed cleanly\n");
  return 0;
}
