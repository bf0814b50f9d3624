#pragma once
// Which of SDL's video drivers give a window that someone sees.

namespace patedit {

// True for the drivers that show a picture on a screen: X11, Wayland, KMS/DRM and the
// framebuffer ones. SDL's dummy, offscreen and evdev drivers (evdev is the dummy
// screen with the console's keyboard), and any driver not known here, show nothing:
// the program would run unseen, so they count as no display.
bool givesVisibleWindow(const char* driver);

}  // namespace patedit
