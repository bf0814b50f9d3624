// Compares a screenshot of the page (PNG) pixel for pixel with the headless render of
// the same keys, at the place and scale where the page shows its canvas: every device
// pixel of the stage, the black around the canvas included. The headless editor saves
// and loads in the current directory.
//
//   web_compare [--failing-saves] SHOT.png KEYS LEFT TOP SCALE STAGE_WIDTH STAGE_HEIGHT
//
// KEYS has one key a line, its code and its character in decimal and perhaps the
// addition it names and what that chooses (a style), or a pointer event: p, its kind, tool and screen pixel (t instead
// of p: its pixel of the tiles panel, 128 a tile); a first
// line "from PATTERN SAVED NAME" starts the editor with the pattern files PATTERN and
// SAVED (in the current directory) as the page's "Start again with the pattern" does. LEFT, TOP, SCALE and
// the stage's size are in device pixels. --failing-saves: every save fails at its
// rename, as when the browser refuses to store a file.
// Exit status: 0 the same, 1 different, 2 bad arguments or files.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "pattern_file.h"
#include "pointer_tool.h"
#include "preserving_write.h"
#include "screen.h"

namespace {

using patedit::kScreenHeight;
using patedit::kScreenWidth;

class FailingRename : public patedit::Disk {
 public:
  int rename(const char*, const char*) override {
    errno = EIO;
    return -1;
  }
};

// The screen the headless editor shows after `keys`: the last wait's, or all colour 0
// when the editor ended (Esc clears both layers before it closes).
// An editor started again with a pattern: the pattern, the last saved one and the name.
struct StartFrom {
  patedit::Pattern pattern;
  patedit::Pattern saved;
  std::string name;
};

// The pattern file `path` holds; false when it holds none.
bool readPatternFile(const std::string& path, patedit::Pattern& p) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  patedit::PatternReader reader(patedit::fromBytes(bytes));
  return in.good() || in.eof() ? patedit::readPattern(reader, p) == patedit::ReadResult::kRead : false;
}

std::vector<uint8_t> replay(const std::vector<patedit::Key>& keys, bool failingSaves,
                            const std::optional<StartFrom>& from) {
  patedit::Headless headless(keys);
  patedit::Screen screen(headless);
  patedit::Disk plain;
  FailingRename failing;
  patedit::Editor editor(screen, failingSaves ? static_cast<patedit::Disk&>(failing) : plain);
  if (from) editor.startFrom(from->pattern, from->saved, from->name.c_str());
  editor.main();
  if (headless.frame().empty()) return std::vector<uint8_t>(kScreenWidth * kScreenHeight, 0);
  return headless.frame();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool failingSaves = false;
  if (!args.empty() && args[0] == "--failing-saves") {
    failingSaves = true;
    args.erase(args.begin());
  }
  if (args.size() != 7) {
    std::fprintf(stderr,
                 "usage: web_compare [--failing-saves] SHOT.png KEYS LEFT TOP SCALE "
                 "STAGE_WIDTH STAGE_HEIGHT\n");
    return 2;
  }
  const int left = std::atoi(args[2].c_str());
  const int top = std::atoi(args[3].c_str());
  const int scale = std::atoi(args[4].c_str());
  const int stageWidth = std::atoi(args[5].c_str());
  const int stageHeight = std::atoi(args[6].c_str());
  if (scale < 1 || stageWidth < 1 || stageHeight < 1) {
    std::fprintf(stderr, "web_compare: bad geometry\n");
    return 2;
  }

  std::ifstream in(args[1]);
  if (!in) {
    std::fprintf(stderr, "web_compare: cannot read %s\n", args[1].c_str());
    return 2;
  }
  std::vector<patedit::Key> keys;
  std::optional<StartFrom> from;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("from ", 0) == 0) {  // from PATTERN SAVED [NAME]: files in the replay
      char pattern[256] = "";
      char saved[256] = "";
      char name[256] = "";
      if (std::sscanf(line.c_str(), "from %255s %255s %255s", pattern, saved, name) < 2) continue;
      from.emplace();
      from->name = name;
      if (!readPatternFile(pattern, from->pattern) || !readPatternFile(saved, from->saved)) {
        std::fprintf(stderr, "web_compare: cannot read %s or %s\n", pattern, saved);
        return 2;
      }
      continue;
    }
    patedit::Key key;
    long a = 0;
    long b = 0;
    long c = 0;
    long d = 0;
    // p KIND TOOL X Y: a pointer event on the screen, its tool by name; t the same on
    // the tiles panel, at its pixel (128 a tile).
    if (line.rfind("p ", 0) == 0 || line.rfind("t ", 0) == 0) {
      char tool[32] = "";
      if (std::sscanf(line.c_str() + 2, "%ld %31s %ld %ld", &a, tool, &c, &d) != 4) continue;
      const std::optional<patedit::PointerTool> named = patedit::pointerToolNamed(tool);
      if (!named) {
        std::fprintf(stderr, "web_compare: no pointer tool %s\n", tool);
        return 2;
      }
      key.pointer = {static_cast<patedit::Pointer::Kind>(a), *named, static_cast<int>(c),
                     static_cast<int>(d),
                     line[0] == 't' ? patedit::Pointer::View::Tiles : patedit::Pointer::View::Screen};
    } else {  // CODE CH [ADDITION [VALUE]]
      const int n = std::sscanf(line.c_str(), "%ld %ld %ld %ld", &a, &b, &c, &d);
      if (n < 2) continue;
      key.code = static_cast<int>(a);
      key.ch = static_cast<char32_t>(b);
      if (n >= 3) key.addition = static_cast<patedit::Addition>(c);
      if (n == 4) key.value = static_cast<uint8_t>(d);
    }
    keys.push_back(key);
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, args[0].c_str())) {
    std::fprintf(stderr, "web_compare: %s: %s\n", args[0].c_str(), image.message);
    return 2;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "web_compare: %s: %s\n", args[0].c_str(), image.message);
    return 2;
  }
  const int w = static_cast<int>(image.width);
  const int h = static_cast<int>(image.height);
  if (stageWidth > w || stageHeight > h) {
    std::fprintf(stderr, "web_compare: the stage is larger than the screenshot\n");
    return 2;
  }

  const std::vector<uint8_t> frame = replay(keys, failingSaves, from);
  long differing = 0;
  for (int y = 0; y < stageHeight; ++y) {
    for (int x = 0; x < stageWidth; ++x) {
      const bool onScreen = x >= left && y >= top && x < left + kScreenWidth * scale &&
                            y < top + kScreenHeight * scale;
      const uint32_t want =
          onScreen ? patedit::kPalette[frame[static_cast<size_t>(((y - top) / scale) * kScreenWidth +
                                                                 (x - left) / scale)]]
                   : 0;
      const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
      const uint32_t got = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      if (got == want) continue;
      if (++differing <= 5) {
        std::printf("pixel (%d, %d): page %06X, headless %06X\n", x, y, got, want);
      }
    }
  }
  if (differing) {
    std::printf("%ld of %d pixels differ (canvas at %d,%d, scale %d)\n", differing,
                stageWidth * stageHeight, left, top, scale);
    return 1;
  }
  std::printf("the page matches the headless render after %zu keys at scale %d\n", keys.size(),
              scale);
  return 0;
}
