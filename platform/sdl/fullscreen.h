#pragma once
// Whether a window can go full screen where it is. Under X11 full screen is the window
// manager's to give: on a bare X server SDL would take it as given and draw for a
// screen-sized window that stays as it was.
#include <SDL.h>

namespace patedit {

// False under X11 when no window manager that does full screen (EWMH's
// _NET_WM_STATE_FULLSCREEN) is running; true elsewhere.
bool canGoFullscreen(SDL_Window* window);

}  // namespace patedit
