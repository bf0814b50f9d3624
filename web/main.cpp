// The page's entry points, called from page/page.js: the editor's run, the key table,
// and the checks and exports around the stored files.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "canvas_display.h"
#include "editor.h"
#include "graphics.h"
#include "page_input.h"
#include "page_kept.h"
#include "page_keys.h"
#include "pointer_tool.h"
#include "pattern_file.h"
#include "screen.h"
#include "storage_disk.h"

namespace {

// Where the page's storage (IndexedDB) is mounted; the editor's names are relative to it.
constexpr const char* kStorage = "/patterns";

// The pattern a pattern file's text holds; empty cells where it holds none.
patedit::Pattern patternOf(const char* text) {
  patedit::Pattern p;
  patedit::PatternReader reader(patedit::fromBytes(text));
  patedit::readPattern(reader, p);
  return p;
}

// The editor running now, if any: the tab's closing asks it for its unsaved pattern
// (patedit_keep_unsaved), and an entry point the page calls has nowhere else to find it.
patedit::Editor* running = nullptr;

// The editor's end, for the page's "start again with the pattern".
EM_JS(void, pageEnded, (const char* pattern, const char* saved, const char* name, int unsaved), {
  Module.pageFile.ended(UTF8ToString(pattern), UTF8ToString(saved), UTF8ToString(name),
                        unsaved !== 0);
});

}  // namespace

extern "C" {

// Runs one editor until Esc (or the end of input) and returns its exit status. The
// editor suspends at each wait for a key, so the page calls this asynchronously.
// With `pattern` (a pattern file's text), the editor starts with it, drawn as a load
// draws it, `saved` (the same) as its last save or load and `name` the file named then,
// as an editor before ended or a link gave it; null for an empty pattern. At its end
// the page is handed the same three of it.
EMSCRIPTEN_KEEPALIVE int patedit_run(const char* pattern, const char* saved, const char* name) {
  // emscripten's processes start with umask 0777: code that applies the umask itself
  // would save files with no permission bits, which FS.readFile then refuses (the
  // downloads). 022 is what a shell would give.
  ::umask(022);
  if (::chdir(kStorage) != 0) return 1;
  auto display = std::make_unique<patedit::CanvasDisplay>();
  auto screen = std::make_unique<patedit::Screen>(*display);
  patedit::StorageDisk disk(kStorage);
  auto editor = std::make_unique<patedit::Editor>(*screen, disk);
  if (pattern && saved && name) editor->startFrom(patternOf(pattern), patternOf(saved), name);
  patedit::PageKept kept;
  editor->keepUnsavedIn(kept);
  running = editor.get();
  const int status = editor->main();
  running = nullptr;
  pageEnded(patedit::writePattern(editor->pattern).c_str(),
            patedit::writePattern(editor->savedPattern()).c_str(), editor->filename,
            editor->pattern != editor->savedPattern() ? 1 : 0);
  return status;
}

// The key a press gives the editor, as the page queues it (page_input.h); -1 when the
// editor has no use for it and the browser keeps it. `naming`: the name line waits.
EMSCRIPTEN_KEEPALIVE int patedit_key(const char* code, int ctrl, int numLock, int shift,
                                     const char* key, int naming) {
  const auto k = patedit::pageKey(code, ctrl != 0, numLock != 0, shift != 0, key, naming != 0);
  // Ctrl+R is the browser's reload while the page keeps no pattern for it to bring back.
  if (!k || (k->addition == patedit::Addition::BringBack && !patedit::PageKept::any())) return -1;
  return patedit::pageInputOfKey(*k);
}

// The tab is closing (or being left): the running editor's unsaved pattern, with the
// name half typed at its name line, is kept (file_status.js writes it); with
// `storedNowhere`, also a pattern saved to a file that another tab has replaced since.
// Nothing is kept when nothing is unsaved, and an earlier tab's kept pattern stays then.
EMSCRIPTEN_KEEPALIVE void patedit_keep_unsaved(int storedNowhere) {
  if (!running) return;
  if (const std::optional<std::string> bytes = running->unsavedBytes(storedNowhere != 0)) {
    patedit::PageKept().keep(*bytes);
  }
}

// A pointer event at pixel (x, y) of the screen (view 0) or of the tiles panel (view
// 1, 128 a tile) as the page queues it: kind 1 a press, 2 a drag, 3 a release; button
// 0 the primary, 1 the secondary, 2 the middle one; `shift` and `ctrl` the event's own
// modifiers and `chosen` the tool row's choice by its name (pencil for a name the tool
// row does not have).
EMSCRIPTEN_KEEPALIVE int patedit_pointer(int kind, int button, int x, int y, int shift, int ctrl,
                                         const char* chosen, int view) {
  using patedit::Pointer;
  using patedit::PointerButton;
  const PointerButton b = button == 1   ? PointerButton::Secondary
                          : button == 2 ? PointerButton::Middle
                                        : PointerButton::Primary;
  const patedit::PointerTool tool = patedit::pointerTool(
      b, shift != 0, ctrl != 0,
      patedit::pointerToolNamed(chosen ? chosen : "").value_or(patedit::PointerTool::Pencil));
  return patedit::pageInputOfPointer({static_cast<Pointer::Kind>(kind), tool, x, y,
                                      view != 0 ? Pointer::View::Tiles : Pointer::View::Screen});
}

// The fill style `style` (0-12) chosen on the page's row of styles, as the page queues
// it: a choice the editor takes outside any prompt, not a key.
EMSCRIPTEN_KEEPALIVE int patedit_style_input(int style) {
  patedit::Key key;
  key.addition = patedit::Addition::ChooseStyle;
  key.value = static_cast<uint8_t>(style < 0 || style > patedit::kLastStyle ? 0 : style);
  return patedit::pageInputOfKey(key);
}

// How the row of styles draws them: how many there are, and the 8 rows (a byte each,
// bit 7 leftmost) of style `style`'s bitmap, or null for a style without one (12).
EMSCRIPTEN_KEEPALIVE int patedit_styles() { return patedit::kLastStyle + 1; }
EMSCRIPTEN_KEEPALIVE const uint8_t* patedit_style_rows(int style) {
  if (style < 0 || static_cast<size_t>(style) >= patedit::kFillPatterns.size()) return nullptr;
  return patedit::kFillPatterns[static_cast<size_t>(style)].data();
}

}  // extern "C"
