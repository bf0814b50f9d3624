// Must not compile: a program built on the editor, the window, the window's pictures
// and the PNG tools, as app/, tools/ and the tests are, does not see SDL's headers (the
// test sdl.stays-in-the-window).
#include <SDL.h>

#include "editor.h"
#include "key_card.h"
#include "png_export.h"
#include "sdl_window.h"

int main() { return SDL_Init(0); }
