// patedit: the pattern editor in an SDL2 window, `patedit [OPTION]... [FILE]`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arguments.h"
#include "palette.h"
#include "preserving_write.h"
#include "editor.h"
#include "grid_geometry.h"
#include "kept_file.h"
#include "screen.h"
#include "sdl_window.h"
#include "window_icon.h"

// Parses the command line first, so help, version and usage errors return before an SdlWindow is
// constructed; a normal run then builds window, screen, disk and editor in turn, and the editor's
// result becomes the exit status.
int main(int argc, char** argv) {
  const patedit::Arguments args = patedit::parseArguments(argc, argv);
  switch (args.action) {
    case patedit::Arguments::Action::kHelp:
      std::fputs(patedit::usageText().c_str(), stdout);
      return 0;
    case patedit::Arguments::Action::kVersion:
      std::fputs(patedit::versionText().c_str(), stdout);
      return 0;
    case patedit::Arguments::Action::kUsageError:
      std::fprintf(stderr, "patedit: %s\n%s", args.error.c_str(), patedit::usageText().c_str());
      return patedit::kExitUsage;
    case patedit::Arguments::Action::kRun:
      break;
  }
  patedit::SdlWindow window;
  window.setIcon(patedit::windowIcon());
  window.setGrid({patedit::kGridLeft, patedit::kGridTop, patedit::kGridWidth, patedit::kGridHeight});
  // An error from loadPalette ends the program with status 1 before the editor exists, while a
  // note is only printed and the run goes on.
  if (args.palette) {
    patedit::Palette palette;
    std::string error;
    std::string note;
    if (!patedit::loadPalette(*args.palette, palette, error, note)) {
      std::fprintf(stderr, "patedit: %s\n", error.c_str());
      return 1;
    }
    if (!note.empty()) std::fprintf(stderr, "patedit: %s\n", note.c_str());
    window.setPalette(palette);
  }
  patedit::Screen screen(window);
  patedit::Disk disk;
  patedit::Editor editor(screen, disk);
  // getenv gives null for an unset variable, so pathFor can receive null for either argument.
  patedit::KeptFile kept(
      patedit::KeptFile::pathFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  editor.keepUnsavedIn(kept);
  // The pointer stays valid throughout editor.main(), since args is const and lives until main
  // returns.
  if (args.file) editor.loadAfterStart(args.file->c_str());
  return editor.main();
}
