#include "canvas_display.h"

#include <emscripten.h>

#include "canvas_colour.h"
#include "frame_diff.h"
#include "indexed_image.h"
#include "page_files.h"
#include "page_input.h"
#include "spoken_status.h"
#include "window_title.h"

namespace patedit {

// The page's side (page/page.js): the canvas, and the keys queued for the editor.
EM_JS(int, pageOpenCanvas, (const uint32_t* rgba), { return Module.page.openCanvas(rgba); });
EM_JS(void, pageBlank, (), { Module.page.blank(); });
// Whether the canvas shows index.html's picture of the starting screen, put into `rgba`
// as the canvas holds it; asked once, at the first start.
EM_JS(int, pageStartShown, (uint32_t* rgba), { return Module.page.startShown(rgba); });
EM_JS(void, pageDraw, (const int* areas, int count), { Module.page.draw(areas, count); });
EM_JS(void, pageShowTiles, (int shown), { Module.pageTiles.show(shown !== 0); });
EM_JS(void, pageDrawTile, (const uint32_t* rgba, int x, int y, int w, int h),
      { Module.pageTiles.draw(rgba, x, y, w, h); });
// `marked`: the title with the unsaved mark, for a file that another tab replaced;
// `kept`: whether an earlier tab's unsaved pattern waits for Ctrl+R.
EM_JS(void, pageFileStatus, (const char* title, const char* marked, const char* name, int unsaved,
                             int kept),
      { Module.pageFile.status(UTF8ToString(title), UTF8ToString(marked), UTF8ToString(name),
                               unsaved !== 0, kept !== 0); });
EM_JS(void, pageNote, (const char* note), { Module.page.say(UTF8ToString(note)); });
EM_JS(void, pageNoteEnds, (const char* note), { Module.page.unsay(UTF8ToString(note)); });
// Resolves with the next input as page_input.h has it, or -1 when the input has ended.
// The file-name line's field (name_field.js) shown or hidden, and the live region's
// words (spoken.js).
EM_JS(void, pageLineInput, (int shown), { Module.nameField.show(shown !== 0); });
EM_JS(void, pageSpeak, (const char* words), { Module.spoken.say(UTF8ToString(words)); });
// The text changed: the page makes its words from the copy at `text` when it next puts
// them (patedit_spoken), not at every key; null forgets the copy.
EM_JS(void, pageTextChanged, (const TextLayer* text), { Module.spoken.changed(text); });
// The next key as code | ch << 8, -1 when the input has ended, or kColoursChanged. A
// key queued already is taken at once; otherwise the editor sleeps (asyncify) until the
// page wakes it, in the very key event that brings the key, with no promise between.
EM_JS(int, pageNextKey, (), { return Asyncify.handleSleep((wake) => Module.page.nextKey(wake)); });
// The page's 16 colours as 0xRRGGBB into `rgb`, 1; or 0 for the editor's own.
EM_JS(int, pageColours, (uint32_t* rgb), { return Module.pageFormats.colours(rgb); });
// The colour keys on the page (keypad.js) in the canvas's colours, as its RGBA words.
EM_JS(void, pageSwatches, (const uint32_t* rgba), {
  const rgb = [];
  for (let i = 0; i < 16; ++i) {
    const w = HEAPU32[(rgba >> 2) + i];
    rgb.push((w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF));
  }
  Module.keypad.paint(rgb);
});

namespace {

// What the page gives instead of a key when its colours changed: the display draws
// the screen anew in them, and the editor never sees it.
constexpr int kColoursChanged = -2;
// A pixel of the canvas in none of the colours: the frame diff draws it anew.
constexpr uint8_t kNoColour = 0xFF;

// The page's palette as the canvas's RGBA bytes in memory: red first.
std::array<uint32_t, 16> canvasColours() {
  std::array<uint32_t, 16> rgb{};
  if (pageColours(rgb.data()) == 0) rgb = kPalette;
  std::array<uint32_t, 16> out{};
  for (size_t c = 0; c < out.size(); ++c) out[c] = canvasWord(rgb[c]);
  return out;
}

}  // namespace

bool CanvasDisplay::open() {
  if (!opened_) opened_ = pageOpenCanvas(rgba_.get()) != 0;
  takeColours();
  diff_.forget();
  if (opened_ && pageStartShown(rgba_.get()) != 0) assumeCanvas();
  return opened_;
}

// What the canvas shows, as colour numbers, for the frame diff: its first frame then
// draws only where the editor's screen differs from the picture, nothing when it is
// the same.
void CanvasDisplay::assumeCanvas() {
  // Over plain pointers: the page runs this once, before the browser has optimised it,
  // where each of a std::vector's accesses is a call.
  const std::unique_ptr<uint8_t[]> shown{new uint8_t[kPixels]};
  const uint32_t* rgba = rgba_.get();
  const uint32_t* colours = colours_.data();
  uint8_t* out = shown.get();
  uint8_t last = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    const uint32_t pixel = rgba[i];
    if (colours[last] != pixel) {
      last = kNoColour;
      for (uint8_t c = 0; c < 16; ++c) {
        if (colours[c] == pixel) last = c;
      }
    }
    out[i] = last;
    if (last == kNoColour) last = 0;
  }
  diff_.assumeShown(out);
}

CanvasDisplay::~CanvasDisplay() { pageTextChanged(nullptr); }

void CanvasDisplay::close() {
  if (opened_) pageBlank();
  opened_ = false;
  if (lineShown_) pageLineInput(0);
  lineShown_ = false;
  pageSpeak("");
  spokenFrom_ = nullptr;
}

void CanvasDisplay::takeColours() {
  colours_ = canvasColours();
  pageSwatches(colours_.data());
}

// Tells the page what changed since the last wait: whether a line is being typed (the
// text cursor shows only then), and the text that the status in words is made from. The
// words themselves are made when the page puts them, at most every 100 ms.
void CanvasDisplay::tellPage(const TextLayer& text) {
  const bool lineShown = text.cursorShown();
  if (lineShown != lineShown_) pageLineInput(lineShown ? 1 : 0);
  lineShown_ = lineShown;
  if (&text == spokenFrom_ && text.changes() == spokenChanges_) return;
  spokenFrom_ = &text;
  spokenChanges_ = text.changes();
  spokenText_ = text;
  pageTextChanged(&spokenText_);
}

// Composes what changed since the last present and draws only the rectangles that
// differ from what the canvas shows.
void CanvasDisplay::present(const Graphics& graphics, const TextLayer& text) {
  const std::vector<Area>& changed = diff_.update(graphics, text);
  if (changed.empty()) return;
  draw(changed);
}

void CanvasDisplay::draw(const std::vector<Area>& areas) {
  const uint8_t* frame = diff_.frame();
  for (const Area& a : areas) {
    for (int y = a.y; y < a.y + a.h; ++y) {
      const size_t at = static_cast<size_t>(y * kScreenWidth + a.x);
      const uint8_t* from = frame + at;
      uint32_t* to = rgba_.get() + at;
      for (int x = 0; x < a.w; ++x) to[x] = colours_[from[x] & 15U];
    }
  }
  // The page reads each rectangle as four ints: x, y, w, h.
  static_assert(sizeof(Area) == 4 * sizeof(int), "Area is four ints");
  pageDraw(reinterpret_cast<const int*>(areas.data()), static_cast<int>(areas.size()));
}

Key CanvasDisplay::waitKey(const Graphics& graphics, const TextLayer& text) {
  if (!opened_) throw InputEnded();
  present(graphics, text);
  tellPage(text);
  int key = pageNextKey();
  while (key == kColoursChanged) {
    takeColours();
    draw({Area{0, 0, kScreenWidth, kScreenHeight}});
    redrawTile();
    key = pageNextKey();
  }
  if (key < 0) throw InputEnded();
  return keyOfPageInput(key);
}

void CanvasDisplay::toggleTiles() {
  tilesShown_ = !tilesShown_;
  pageShowTiles(tilesShown_ ? 1 : 0);
}

// Puts on the panel only what changes there: a tile as the panel shows it already (an
// empty pattern on the black it starts with, a cell painted its own colour) costs no
// drawing.
void CanvasDisplay::showTile(const IndexedImage& tile, const Area& changed) {
  const size_t side = static_cast<size_t>(tile.width);
  // Until its first tile the panel shows its canvas's black background.
  if (tileRgba_.size() != side * side) tileRgba_.assign(side * side, canvasWord(0));
  tile_ = tile;
  bool differs = false;
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    for (int x = changed.x; x < changed.x + changed.w; ++x) {
      const size_t at = static_cast<size_t>(y) * side + static_cast<size_t>(x);
      const uint32_t word = colours_[tile.pixels[at] & 15U];
      differs = differs || tileRgba_[at] != word;
      tileRgba_[at] = word;
    }
  }
  if (differs) pageDrawTile(tileRgba_.data(), changed.x, changed.y, changed.w, changed.h);
}

// The whole tile anew in the colours of now: every cell's colour changed with them,
// painted since or not.
void CanvasDisplay::redrawTile() {
  if (tile_.pixels.empty() || tileRgba_.size() != tile_.pixels.size()) return;
  for (size_t at = 0; at < tile_.pixels.size(); ++at) tileRgba_[at] = colours_[tile_.pixels[at] & 15U];
  pageDrawTile(tileRgba_.data(), 0, 0, tile_.width, tile_.height);
}

void CanvasDisplay::showFileStatus(const FileStatus& status) {
  // The window's title, by the same rule.
  WindowTitle title;
  title.setFile(status.name, status.unsaved, status.modes);
  title.setKept(status.kept);
  WindowTitle marked;
  marked.setFile(status.name, true, status.modes);
  marked.setKept(status.kept);
  pageFileStatus(title.text().c_str(), marked.text().c_str(), status.name.c_str(),
                 status.unsaved ? 1 : 0, status.kept ? 1 : 0);
}

void CanvasDisplay::showNote(const std::string& note) {
  note_ = note;
  pageNote(note.c_str());
}

void CanvasDisplay::noteNoLongerHolds() {
  if (note_.empty()) return;
  pageNoteEnds(note_.c_str());
  note_.clear();
}

}  // namespace patedit

extern "C" {

// The page's title with no file and no change, by the window's rule, from malloc.
EMSCRIPTEN_KEEPALIVE char* patedit_untitled() { return patedit::mallocCopy(patedit::WindowTitle().text()); }

// The status in words of the copy of the text that the display last gave the page
// (pageTextChanged), from malloc.
EMSCRIPTEN_KEEPALIVE char* patedit_spoken(const patedit::TextLayer* text) {
  return patedit::mallocCopy(patedit::spokenStatus(*text));
}

}  // extern "C"
