#pragma once
// Keeping a window above another one. A window manager stacks a full-screen window
// over every ordinary one while it has the focus (openbox puts it in a layer of its
// own), so a window opened beside it would open beneath it; one that is the full-screen
// window's transient (X11's WM_TRANSIENT_FOR) shares its layer and stays above it.
#include <SDL.h>

namespace patedit {

// Keeps `window` above `owner`, or with `owner` null lets it stack as any window does.
// Does nothing where the window is not on X.
void keepAbove(SDL_Window* window, SDL_Window* owner);

}  // namespace patedit
