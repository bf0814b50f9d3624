#pragma once
// Which of SDL's video drivers give a window that someone sees, and which can be had.

namespace patedit {

// True for the drivers that show a picture on a screen: X11, Wayland, KMS/DRM and the
// framebuffer ones. SDL's dummy, offscreen and evdev drivers (evdev is the dummy
// screen with the console's keyboard), and any driver not known here, show nothing:
// the program would run unseen, so they count as no display.
bool givesVisibleWindow(const char* driver);

// Whether libwayland can look for a compositor at all, given the environment's
// WAYLAND_SOCKET, WAYLAND_DISPLAY and XDG_RUNTIME_DIR (null when unset): it needs the
// socket, a WAYLAND_DISPLAY that is a socket's path, or a runtime directory given as
// an absolute path. Where it cannot, it fails at once and says so on stderr.
bool waylandCanConnect(const char* socket, const char* display, const char* runtimeDir);

}  // namespace patedit
