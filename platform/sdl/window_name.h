#pragma once
// The window's title in UTF-8 whatever the locale. SDL 2.26's X11 driver converts the
// title through the C library's locale, so under the C locale an em dash or a kana file
// name never reaches _NET_WM_NAME (and the converted text is leaked); under X11 the two
// title properties get the UTF-8 bytes here instead, elsewhere SDL sets the title.
#include <SDL.h>

#include <string>

namespace patedit {

void setWindowName(SDL_Window* window, const std::string& utf8);

}  // namespace patedit
