#include "window_extras.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "graphics.h"
#include "key_card.h"
#include "png_encode.h"
#include "preedit.h"
#include "screenshot.h"
#include "window_name.h"

namespace patedit {

namespace {

constexpr Uint32 kNoteMilliseconds = 4000;
constexpr Sint32 kNoteEnds = 0x6E6F7465;  // the code of the window's own user event

// Runs on SDL's timer thread: only a message to the event queue, which the window
// handles in its own thread.
Uint32 endNote(Uint32 /*interval*/, void* /*param*/) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kNoteEnds;
  SDL_PushEvent(&e);
  return 0;  // once
}

// Where F12 and Shift+F12 write: the pictures folder, else the working directory
// named in full for the title.
std::string picturesFolderInFull() {
  std::string folder = picturesFolder([](const char* name) { return std::getenv(name); });
  if (folder.empty()) {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size())) folder = cwd.data();
  }
  return folder;
}

}  // namespace

void WindowExtras::attach(SDL_Window* window) {
  window_ = window;
  card_ = false;
  preedit_.clear();
  shownOver_ = false;
  rectSet_ = false;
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

void WindowExtras::setFile(const std::string& name, bool unsaved, const DrawingModes& modes,
                           bool kept) {
  title_.setFile(name, unsaved, modes);
  title_.setKept(kept);
  showTitle();
}

void WindowExtras::note(const std::string& note) {
  title_.setNote(note);
  showTitle();
  if (noteTimer_) SDL_RemoveTimer(noteTimer_);
  // The timer starts after this, so its message never comes before noteEnd_.
  noteEnd_ = SDL_GetTicks() + kNoteMilliseconds;
  noteTimer_ = SDL_AddTimer(kNoteMilliseconds, endNote, nullptr);
}

void WindowExtras::noteNoLongerHolds() {
  if (!title_.hasNote()) return;
  title_.clearNote();  // the timer's message, when it comes, finds no note to end
  showTitle();
}

bool WindowExtras::ownEvent(const SDL_Event& event) {
  if (event.type != SDL_USEREVENT || event.user.code != kNoteEnds) return false;
  // A message of a timer removed after it fired ends no later note.
  if (title_.hasNote() && SDL_TICKS_PASSED(SDL_GetTicks(), noteEnd_)) {
    noteTimer_ = 0;
    title_.clearNote();
    showTitle();
  }
  return true;
}

int WindowExtras::msUntilDue() const {
  if (!noteTimer_ || !title_.hasNote()) return -1;
  const auto left = static_cast<Sint32>(noteEnd_ - SDL_GetTicks());
  return left > 0 ? left : 10;  // due: a little later while its message is on the way
}

void WindowExtras::windowKey(WindowKey key, const Canvas& canvas) {
  switch (key) {
    case WindowKey::KeyCard:
    case WindowKey::CloseCard:
      card_ = key == WindowKey::KeyCard;
      showOverlays(canvas);
      break;
    case WindowKey::Screenshot:
      screenshot(canvas);
      break;
    case WindowKey::FullScreen:
    case WindowKey::Nothing:
      break;
  }
}

void WindowExtras::composing(const std::string& text, const Canvas& canvas) {
  if (text == preedit_) return;
  preedit_ = text;
  showOverlays(canvas);
}

void WindowExtras::cursorAt(int col, int row, const Canvas& canvas) {
  const bool moved = col != col_ || row != row_;
  col_ = col;
  row_ = row;
  // The text cursor's cell in the window's pixels, anew when the window's scale or
  // place changed too.
  SDL_Rect r{canvas.left + (col - 1) * 8 * canvas.scale, canvas.top + (row - 1) * 16 * canvas.scale,
             8 * canvas.scale, 16 * canvas.scale};
  if (!rectSet_ || !SDL_RectEquals(&r, &inputRect_)) {
    inputRect_ = r;
    rectSet_ = true;
    SDL_SetTextInputRect(&r);
  }
  if (moved && !preedit_.empty()) showOverlays(canvas);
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
  drawPreedit(frame, glyphs_, col_, row_, preedit_);
  if (card_) drawKeyCard(frame, glyphs_);
  showOverFrame(canvas, frame);
  shownOver_ = true;
}

void WindowExtras::screenshot(const Canvas& canvas) {
  const std::vector<uint8_t> frame(canvas.frame, canvas.frame + kScreenWidth * kScreenHeight);
  const ScreenshotResult r = saveScreenshot(picturesFolderInFull(), screenshotName(std::time(nullptr)),
                                            frame, *canvas.palette);
  note(r.ok ? "screenshot saved to " + r.path : "screenshot not saved: " + r.error);
}

void WindowExtras::patternPicture(const IndexedImage& picture, const Palette& palette) {
  const std::string png = encodeIndexedPng(picture, palette);
  ScreenshotResult r;
  if (png.empty()) {
    r.error = "cannot encode the picture";
  } else {
    r = savePicture(picturesFolderInFull(), screenshotName(std::time(nullptr)), png);
  }
  note(r.ok ? "pattern picture saved to " + r.path : "pattern picture not saved: " + r.error);
}

}  // namespace patedit
