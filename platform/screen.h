#pragma once
// The graphics surface and the text console over one display.
#include <cstdio>

#include "console.h"
#include "display.h"
#include "graphics.h"
#include "text_layer.h"

namespace patedit {

struct Screen {
  explicit Screen(Display& display, std::FILE* errors = stdout)
      : gfx(display, errors), con(text, gfx, display), fileStatus(display), tiles(display),
        pictures(display) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Graphics gfx;
  TextLayer text;
  Console con;
  FileStatusView& fileStatus;  // the display's, for the file's name and unsaved mark
  TilesView& tiles;            // the display's, for the pattern seen repeating
  PictureView& pictures;       // the display's, for the pattern written as a picture
};

}  // namespace patedit
