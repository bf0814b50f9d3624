// patedit: the pattern editor in an SDL2 window. It takes no arguments.
#include "disk.h"
#include "editor.h"
#include "screen.h"
#include "sdl_window.h"

int main() {
  patedit::SdlWindow window;
  patedit::Screen screen(window);
  patedit::Disk disk;
  patedit::Editor editor(screen, disk);
  return editor.main();
}
