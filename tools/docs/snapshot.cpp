// Writes the editor's screen after a script of keys as a PNG, to look at:
//   patedit_snapshot OUT.png KEYS   (KEYS: one key a byte; \r Enter, \x0c right, ...)
#include <cstdio>
#include <string>

#include "editor.h"
#include "headless.h"
#include "preserving_write.h"
#include "screen.h"
#include "screen_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: patedit_snapshot OUT.png KEYS\n");
    return 2;
  }
  patedit::Headless display(patedit::Headless::keysOf(argv[2]));
  patedit::Screen screen(display);
  patedit::Disk disk;
  patedit::Editor editor(screen, disk);
  editor.main();
  if (!patedit::writeScreenPng(argv[1], display.frame())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
