// Must not compile: a program built on the editor, the window and the PNG tools, as
// app/ and tools/ are, does not see SDL's headers (the test sdl.stays-in-the-window).
#include <SDL.h>

#include "editor.h"
#include "png_export.h"
#include "sdl_window.h"

int main() { return SDL_Init(0); }
