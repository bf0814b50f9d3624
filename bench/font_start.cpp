// The font's share of the editor's start, for bench/count_font.sh: the editor on the
// headless screen from its start to its first wait for a key (it is given none), so that
// the font unpacks what a real start unpacks: its tables before main, the glyphs of the
// starting screen when they are first drawn. With "all", every double-byte glyph after.
//
//   font_start [all]
#include <cstring>

#include "editor.h"
#include "font/font.h"
#include "headless.h"
#include "preserving_write.h"
#include "screen.h"

int main(int argc, char** argv) {
  using namespace patedit;
  Headless display(Headless::keysOf(""));
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  editor.main();
  if (argc > 1 && std::strcmp(argv[1], "all") == 0) {
    font::Glyphs glyphs;
    unsigned sum = 0;
    for (int li = 0; li < font::kFullLeads; ++li) {
      for (int ti = 0; ti < font::kFullTrails; ++ti) sum += glyphs.full(font::leadByte(li), font::trailByte(ti))[9];
    }
    return sum == 0 ? 1 : 0;
  }
  return 0;
}
