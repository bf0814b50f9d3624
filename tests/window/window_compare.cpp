// Compares a capture of the editor's window (an xwd file) pixel for pixel with the
// headless render of the same keys, at the scale and place the window gives the
// screen. The keys are named as xdotool names them, so the test script passes one
// list to both. Exit status: 0 the same, 1 different, 2 bad arguments or file.
//
//   window_compare [--expected-png FILE] [--palette FILE.gpl] [--preedit TEXT]
//                  [--key-card] [--png] CAPTURE [KEY...]
//
// A KEY is an xdotool key name, or commit:TEXT for the characters of TEXT (UTF-8) as an
// input method commits them.
//
// --preedit   an input method is composing TEXT (UTF-8): it shows at the text cursor
// --palette   the colours the window shows (patedit --palette); the default otherwise
// --key-card  the window shows F1's key card over the editor's screen
// --png       CAPTURE is F12's picture: an indexed PNG of the screen at scale 1, whose
//             palette must be the window's and whose pixels the colour numbers
//
//   window_compare --tiles-png PNG CAPTURE [COUNT]
//
// compares a capture of the tiles window with PNG (patedit-png --tile 3) repeated from
// the window's top-left corner at the window's scale: the largest whole one at which
// COUNT x COUNT tiles of 128 pixels fit (3 unless given).
//
// Besides xdotool's key names, KEY may be a pointer event at screen pixel X,Y:
// press:X,Y and release:X,Y of the primary button, drag:X,Y with it held, and
// rpress:X,Y of the secondary button; with a t before it (tpress:X,Y ...) at pixel X,Y
// of the tiles window, 128 a tile.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "indexed_png_read.h"
#include "key_card.h"
#include "key_table.h"
#include "palette.h"
#include "preedit.h"
#include "preserving_write.h"
#include "pointer_tool.h"
#include "screen.h"
#include "screen_file.h"
#include "utf8.h"
#include "xdotool_keys.h"

namespace {

using patedit::kScreenHeight;
using patedit::kScreenWidth;

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

uint32_t bigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A colour channel of `pixel` under `mask`, widened or narrowed to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1U)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1U) ++bits;
  const uint32_t v = (pixel & mask) >> shift;
  return bits >= 8 ? v >> (bits - 8) : (v * 255U) / ((1U << bits) - 1U);
}

// Reads an xwd file of a TrueColor window: a big-endian header of 25 words, the
// window name, a colour map of 12-byte entries, then the pixels.
std::optional<Capture> readXwd(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (b.size() < 100) {
    error = "too short for an xwd header";
    return std::nullopt;
  }
  uint32_t h[25];
  for (int i = 0; i < 25; ++i) h[i] = bigEndian(&b[static_cast<size_t>(i * 4)]);
  const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5],
                 byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12], visualClass = h[13],
                 redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
  constexpr uint32_t kZPixmap = 2;
  constexpr uint32_t kTrueColor = 4;
  constexpr uint32_t kDirectColor = 5;
  if (version != 7 || format != kZPixmap ||
      (visualClass != kTrueColor && visualClass != kDirectColor)) {
    error = "not a ZPixmap xwd of a TrueColor window";
    return std::nullopt;
  }
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    error = "unsupported pixel size " + std::to_string(bitsPerPixel);
    return std::nullopt;
  }
  const size_t start = size_t{headerSize} + size_t{colours} * 12;
  if (width == 0 || height == 0 || b.size() < start + size_t{bytesPerLine} * height ||
      bytesPerLine < width * (bitsPerPixel / 8)) {
    error = "pixel data missing or short";
    return std::nullopt;
  }
  Capture c;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.rgb.resize(size_t{width} * height);
  const size_t bytes = bitsPerPixel / 8;
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* p = &b[start + y * bytesPerLine + x * bytes];
      uint32_t v = 0;
      for (size_t i = 0; i < bytes; ++i) {
        v |= uint32_t{p[byteOrder == 0 ? i : bytes - 1 - i]} << (8 * i);  // 0: LSB first
      }
      c.rgb[y * width + x] =
          channel(v, redMask) << 16 | channel(v, greenMask) << 8 | channel(v, blueMask);
    }
  }
  return c;
}

// F12's picture as a capture at scale 1; nullopt unless it is an indexed PNG in
// `colours`.
std::optional<Capture> readScreenshot(const std::string& path, const std::vector<uint32_t>& colours,
                                      std::string& error) {
  const patedit::Picture p = patedit::readIndexedPng(path);
  if (p.pixels.empty()) {
    error = "not an indexed-colour PNG";
    return std::nullopt;
  }
  if (p.palette != colours) {
    error = "the palette is not the window's";
    return std::nullopt;
  }
  Capture c;
  c.width = p.width;
  c.height = p.height;
  for (const uint8_t index : p.pixels) c.rgb.push_back(p.palette[index & 15]);
  return c;
}

// A pointer event named as the window test gives it (press:X,Y, or press/line:X,Y
// with the tool its modifiers make, by the tool's name); nullopt for another name.
std::optional<patedit::Key> pointerOfName(const std::string& name) {
  using patedit::Pointer;
  using patedit::PointerTool;
  const struct {
    const char* prefix;
    Pointer::Kind kind;
    PointerTool tool;
  } kinds[] = {{"press", Pointer::Kind::Press, PointerTool::Pencil},
               {"drag", Pointer::Kind::Drag, PointerTool::Pencil},
               {"release", Pointer::Kind::Release, PointerTool::Pencil},
               {"rpress", Pointer::Kind::Press, PointerTool::Pick},
               {"mpress", Pointer::Kind::Press, PointerTool::Bucket}};
  const bool onTiles = name.rfind("t", 0) == 0;
  const std::string rest = onTiles ? name.substr(1) : name;
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string head = rest.substr(0, colon);
  const size_t slash = head.find('/');
  const std::string kindName = head.substr(0, slash);
  for (const auto& k : kinds) {
    if (kindName != k.prefix) continue;
    PointerTool tool = k.tool;
    if (slash != std::string::npos) {
      const std::optional<PointerTool> named = patedit::pointerToolNamed(head.substr(slash + 1));
      if (!named) return std::nullopt;
      tool = *named;
    }
    int x = 0;
    int y = 0;
    if (std::sscanf(rest.c_str() + colon + 1, "%d,%d", &x, &y) != 2) return std::nullopt;
    patedit::Key key;
    key.pointer = {k.kind, tool, x, y, onTiles ? Pointer::View::Tiles : Pointer::View::Screen};
    return key;
  }
  return std::nullopt;
}

// The tiles window, opened for `count` x `count` tiles, against patedit-png's picture
// of 3 x 3 tiles: 0 the same.
int compareTiles(const Capture& capture, const std::string& pngPath, int count) {
  const patedit::Picture png = patedit::readIndexedPng(pngPath);
  constexpr int kTiles = 3 * 128;
  if (png.width != kTiles || png.height != kTiles) {
    std::fprintf(stderr, "window_compare: %s is not 3 x 3 tiles of 128 pixels\n", pngPath.c_str());
    return 2;
  }
  const int scale = std::max(1, std::min(capture.width, capture.height) / (count * 128));
  long differing = 0;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const size_t at = static_cast<size_t>(y / scale % kTiles * kTiles + x / scale % kTiles);
      const uint32_t want = png.palette[png.pixels[at] & 15];
      const uint32_t got = capture.rgb[static_cast<size_t>(y * capture.width + x)];
      if (got != want && ++differing <= 5) {
        std::printf("pixel (%d, %d): window %06X, patedit-png %06X\n", x, y, got, want);
      }
    }
  }
  if (differing) {
    std::printf("%ld pixels differ (tiles window %dx%d, scale %d)\n", differing, capture.width,
                capture.height, scale);
    return 1;
  }
  std::printf("tiles window %dx%d matches patedit-png at scale %d\n", capture.width,
              capture.height, scale);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "--tiles-png") {
    std::string error;
    const auto capture = readXwd(args[2], error);
    if (!capture) {
      std::fprintf(stderr, "window_compare: %s: %s\n", args[2].c_str(), error.c_str());
      return 2;
    }
    const int count = args.size() == 4 ? std::atoi(args[3].c_str()) : 3;
    if (count < 1 || count > 3) {
      std::fprintf(stderr, "window_compare: %s tiles: 1, 2 or 3\n", args[3].c_str());
      return 2;
    }
    return compareTiles(*capture, args[1], count);
  }
  std::string expectedPng;
  if (args.size() >= 2 && args[0] == "--expected-png") {
    expectedPng = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  std::vector<uint32_t> colours(patedit::kPalette.begin(), patedit::kPalette.end());
  if (args.size() >= 2 && args[0] == "--palette") {
    patedit::Palette palette;
    std::string error;
    std::string note;
    if (!patedit::loadPalette(args[1], palette, error, note)) {
      std::fprintf(stderr, "window_compare: %s\n", error.c_str());
      return 2;
    }
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = palette[i].packed();
    args.erase(args.begin(), args.begin() + 2);
  }
  std::string preedit;
  if (args.size() >= 2 && args[0] == "--preedit") {
    preedit = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  bool keyCard = false;
  bool png = false;
  while (!args.empty() && (args[0] == "--key-card" || args[0] == "--png")) {
    (args[0] == "--png" ? png : keyCard) = true;
    args.erase(args.begin());
  }
  if (args.empty()) {
    std::fprintf(stderr,
                 "usage: window_compare [--expected-png FILE] [--key-card] [--png] CAPTURE "
                 "[KEY...]\n");
    return 2;
  }
  std::vector<patedit::Key> keys;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].rfind("commit:", 0) == 0) {
      // Each character as the window hands a commit's text to the editor.
      for (const char32_t ch : patedit::decodeUtf8(args[i].c_str() + 7)) {
        keys.push_back({patedit::codeOfChar(ch), ch});
      }
      continue;
    }
    auto k = patedit::keyOfXdotoolName(args[i]);
    if (!k) k = pointerOfName(args[i]);
    if (!k) {
      std::fprintf(stderr, "window_compare: no key named %s\n", args[i].c_str());
      return 2;
    }
    keys.push_back(*k);
  }
  std::string error;
  const auto capture = png ? readScreenshot(args[0], colours, error) : readXwd(args[0], error);
  if (!capture) {
    std::fprintf(stderr, "window_compare: %s: %s\n", args[0].c_str(), error.c_str());
    return 2;
  }

  patedit::Headless headless(keys);
  patedit::Screen screen(headless);
  patedit::Disk disk;
  patedit::Editor editor(screen, disk);
  editor.main();
  std::vector<uint8_t> frame = headless.frame();
  patedit::font::Glyphs glyphs;
  patedit::drawPreedit(frame, glyphs, headless.lastText().wherex(), headless.lastText().wherey(),
                       preedit);
  if (keyCard) patedit::drawKeyCard(frame, glyphs);
  if (!expectedPng.empty()) patedit::writeScreenPng(expectedPng, frame);

  // The screen sits as the window places it: the largest whole scale, centred.
  const int w = capture->width;
  const int h = capture->height;
  const int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
  const int left = std::max(0, (w - kScreenWidth * scale) / 2);
  const int top = std::max(0, (h - kScreenHeight * scale) / 2);
  long differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = (x - left) / scale;
      const int sy = (y - top) / scale;
      const bool onScreen = x >= left && y >= top && sx < kScreenWidth && sy < kScreenHeight;
      const uint32_t want =
          onScreen ? colours[frame[static_cast<size_t>(sy * kScreenWidth + sx)]] : 0;
      const uint32_t got = capture->rgb[static_cast<size_t>(y * w + x)];
      if (got == want) continue;
      if (++differing <= 5) {
        std::printf("pixel (%d, %d): window %06X, headless %06X\n", x, y, got, want);
      }
    }
  }
  if (differing) {
    std::printf("%ld of %d pixels differ (window %dx%d, scale %d)\n", differing, w * h, w, h,
                scale);
    return 1;
  }
  std::printf("window %dx%d matches the headless render at scale %d\n", w, h, scale);
  return 0;
}
