#include "window_extras.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "graphics.h"
#include "key_card.h"
#include "preedit.h"
#include "screenshot.h"
#include "window_name.h"

namespace patedit {

namespace {

constexpr Uint32 kNoteMilliseconds = 4000;

// The timer's message: the event type in the high half, the note's number in the low.
Uint32 endNote(Uint32 /*interval*/, void* param) {
  const auto packed = reinterpret_cast<uintptr_t>(param);
  SDL_Event e{};
  e.type = static_cast<Uint32>(packed >> 32);
  e.user.code = static_cast<Sint32>(packed & 0xFFFFFFFFU);
  SDL_PushEvent(&e);
  return 0;  // once
}

}  // namespace

void WindowExtras::attach(SDL_Window* window) {
  window_ = window;
  if (noteEvent_ == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    noteEvent_ = type == static_cast<Uint32>(-1) ? 0 : type;
  }
  card_ = false;
  preedit_.clear();
  shownOver_ = false;
  showTitle();
}

void WindowExtras::detach() {
  if (noteTimer_) SDL_RemoveTimer(noteTimer_);
  noteTimer_ = 0;
  title_.clearNote();
  window_ = nullptr;
}

void WindowExtras::showTitle() {
  if (window_) setWindowName(window_, title_.text());
}

void WindowExtras::setFile(const std::string& name) {
  title_.setFile(name);
  showTitle();
}

void WindowExtras::note(const std::string& note) {
  title_.setNote(note);
  showTitle();
  if (noteTimer_) SDL_RemoveTimer(noteTimer_);
  noteTimer_ = 0;
  ++noteNumber_;
  if (noteEvent_ != 0) {
    const uintptr_t packed = static_cast<uintptr_t>(noteEvent_) << 32 | noteNumber_;
    noteTimer_ = SDL_AddTimer(kNoteMilliseconds, endNote, reinterpret_cast<void*>(packed));
  }
}

bool WindowExtras::ownEvent(const SDL_Event& event) {
  if (noteEvent_ == 0 || event.type != noteEvent_) return false;
  if (static_cast<uint32_t>(event.user.code) == noteNumber_) {
    noteTimer_ = 0;
    title_.clearNote();
    showTitle();
  }
  return true;
}

bool WindowExtras::keyDown(const SDL_KeyboardEvent& key, bool press, const Canvas& canvas) {
  if (card_) {
    card_ = false;  // the key that closes the card does nothing else
    showOverlays(canvas);
    return true;
  }
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_F1:
      if (press) {
        card_ = true;
        showOverlays(canvas);
      }
      return true;
    case SDL_SCANCODE_F12:
      if (press) screenshot(canvas);
      return true;
    default:
      return false;
  }
}

void WindowExtras::composing(const std::string& text, const Canvas& canvas) {
  if (text == preedit_) return;
  preedit_ = text;
  showOverlays(canvas);
}

void WindowExtras::cursorAt(int col, int row, const Canvas& canvas) {
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  const int x = preeditLeft(col, preedit_);
  SDL_Rect r{canvas.left + x * canvas.scale, canvas.top + (row - 1) * 16 * canvas.scale,
             8 * canvas.scale, 16 * canvas.scale};
  SDL_SetTextInputRect(&r);
  if (!preedit_.empty()) showOverlays(canvas);
}

void WindowExtras::refresh(const Canvas& canvas) {
  if (card_ || !preedit_.empty()) showOverlays(canvas);
}

// Shows the screen with the card or the composing text over it, or the screen alone
// once neither is left.
void WindowExtras::showOverlays(const Canvas& canvas) {
  if (!card_ && preedit_.empty()) {
    if (shownOver_ && canvas.redraw) canvas.redraw();
    shownOver_ = false;
    return;
  }
  std::vector<uint8_t> frame(canvas.frame, canvas.frame + kScreenWidth * kScreenHeight);
  drawPreedit(frame, col_, row_, preedit_);
  if (card_) drawKeyCard(frame);
  showOverFrame(canvas, frame);
  shownOver_ = true;
}

void WindowExtras::screenshot(const Canvas& canvas) {
  const std::vector<uint8_t> frame(canvas.frame, canvas.frame + kScreenWidth * kScreenHeight);
  std::string folder = picturesFolder([](const char* name) { return std::getenv(name); });
  if (folder.empty()) {
    // The working directory, named in full for the title.
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size())) folder = cwd.data();
  }
  const ScreenshotResult r = saveScreenshot(folder, screenshotName(std::time(nullptr)), frame,
                                             *canvas.palette);
  note(r.ok ? "screenshot saved to " + r.path : "screenshot not saved: " + r.error);
}

}  // namespace patedit
