// Lists the keys the X server holds down, so that a window test can make sure it
// leaves none pressed for the next program on its screen.
//
//   x_keys_down   exit status 0 when no key is down; 1 with the keys' names otherwise
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>

int main() {
  // The server resets when its last client goes (as when a test has just ended the
  // programs it started), and refuses connections for that moment.
  ::Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; !display && tries < 50; ++tries) {
    usleep(100000);
    display = XOpenDisplay(nullptr);
  }
  if (!display) {
    std::fprintf(stderr, "x_keys_down: cannot open the display\n");
    return 2;
  }
  char keys[32];
  XQueryKeymap(display, keys);
  int down = 0;
  for (int code = 8; code < 256; ++code) {
    if (!(keys[code / 8] & (1 << (code % 8)))) continue;
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
    const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
    std::printf("%s%s", down ? " " : "", name ? name : "?");
    ++down;
  }
  if (down) std::printf("\n");
  XCloseDisplay(display);
  return down ? 1 : 0;
}
