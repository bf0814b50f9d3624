#pragma once
// F12's picture of the screen: an indexed PNG of the 640x400 colour numbers, named by
// the time, in the user's pictures folder. SDL is not needed here.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "palette.h"

namespace patedit {

// Reads an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The folder screenshots go to: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of
// user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config), as xdg-user-dir reads it; ""
// (the working directory) when neither names an existing directory, or the one named
// is the home folder itself (what xdg-user-dir gives when the folder is not set).
std::string picturesFolder(const EnvLookup& env);

// "patedit-YYYYMMDD-HHMMSS.png" of `when` in local time.
std::string screenshotName(std::time_t when);

struct ScreenshotResult {
  bool ok = false;
  std::string path;   // where the picture went
  std::string error;  // why it did not, when !ok
};

// Writes the PNG bytes `png` as `name` in `folder` ("" the working directory). An
// existing file is never replaced: the name gets -2, -3 ... before .png instead. The
// picture appears whole or not at all. The folder is reached by the rule for links in
// shared directories of path_walk.h.
ScreenshotResult savePicture(const std::string& folder, const std::string& name, const std::string& png);

// Writes `frame` (640x400 colour numbers, in the colours of `palette`) as savePicture
// writes a picture.
ScreenshotResult saveScreenshot(const std::string& folder, const std::string& name,
                                const std::vector<uint8_t>& frame, const Palette& palette);

}  // namespace patedit
