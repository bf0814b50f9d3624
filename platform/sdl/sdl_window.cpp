#include "sdl_window.h"

#include <SDL.h>
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xproto.h>
#endif

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "frame_diff.h"
#include "fullscreen.h"
#include "graphics.h"
#include "icon_surface.h"
#include "key_map.h"
#include "pixel_scale.h"
#include "pointer_mapping.h"
#include "pointer_tool.h"
#include "session_bus.h"
#include "text_layer.h"
#include "tiles_window.h"
#include "video_driver.h"
#include "window_extras.h"
#include "x11_window.h"

namespace patedit {

namespace {

constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

// The largest whole scale at which the screen fits into w x h, at least 1.
int scaleFor(int w, int h) { return std::max(1, std::min(w / kScreenWidth, h / kScreenHeight)); }

#ifdef SDL_VIDEO_DRIVER_X11
// SDL wakes its wait for events with a message that a second X connection sends to the
// window, so the X server may handle the last one after the window is destroyed. Xlib's
// default handler would end the program for that error, while closing the window.
// Xlib's handler is a plain function without user data, so its two facts live here.
XErrorHandler previousXErrorHandler = nullptr;
Window closedXWindow = 0;  // the window being closed, 0 while it is open

int ignoreLateWakeup(::Display* display, XErrorEvent* e) {
  if (closedXWindow != 0 && e->error_code == BadWindow && e->request_code == X_SendEvent &&
      e->resourceid == closedXWindow)
    return 0;
  return previousXErrorHandler ? previousXErrorHandler(display, e) : 0;
}
#endif

// SDL ends its wait for SIGINT and SIGTERM with SDL_QUIT, by a flag its handler sets
// and its next pump reads, and no call that could fail on the way. The window ends the
// same way for a hang-up (the terminal or the session gone) and for the X server
// going: each calls that handler. A signal handler has no user data: it is kept here.
void (*sdlQuitHandler)(int) = nullptr;

void askSdlToQuit() {
  if (sdlQuitHandler) sdlQuitHandler(SIGTERM);
}

void onHangup(int /*signal*/) { askSdlToQuit(); }

// After SDL_Init, which set its handlers where the program had none. SIGHUP stays
// ignored where it was (nohup).
void endOnHangup() {
  struct sigaction term {};
  if (sigaction(SIGTERM, nullptr, &term) != 0 || (term.sa_flags & SA_SIGINFO) != 0 ||
      term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN)
    return;
  sdlQuitHandler = term.sa_handler;
  struct sigaction hup {};
  if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler == SIG_IGN) return;
  struct sigaction on {};
  on.sa_handler = onHangup;
  sigemptyset(&on.sa_mask);
  sigaction(SIGHUP, &on, nullptr);
}

#ifdef SDL_VIDEO_DRIVER_X11
// When the X server goes (the session ends), Xlib calls its I/O error handler and then
// the display's exit handler, and either default ends the program there and then,
// unsaved work and all. For the window's display both return instead, and SDL ends its
// wait as on SIGTERM, so the editor ends as usual and keeps what is unsaved; Xlib
// leaves the display unusable, and each later call on it returns at once. (A pushed
// SDL_QUIT would not do: SDL wakes its own wait for it over a second connection to the
// same server, whose error ends the program.)
XIOErrorHandler previousIOErrorHandler = nullptr;
::Display* windowDisplay = nullptr;  // the window's X connection, while it is open
bool serverLost = false;             // it was lost: nothing may talk to that server

int onLostServer(::Display* display) {
  if (display != windowDisplay) return previousIOErrorHandler ? previousIOErrorHandler(display) : 0;
  serverLost = true;
  return 0;
}

void endOnLostServer(::Display* /*display*/, void* /*data*/) {
  if (sdlQuitHandler) {
    askSdlToQuit();
    return;
  }
  SDL_Event quit{};  // SDL has no signal handlers (SIGTERM was ignored from the start)
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void watchServer(SDL_Window* window) {
  const auto x11 = x11WindowOf(window);
  if (!x11) return;
  windowDisplay = x11->display;
  previousIOErrorHandler = XSetIOErrorHandler(onLostServer);
  XSetIOErrorExitHandler(x11->display, endOnLostServer, nullptr);
}
#endif

// The descriptor of the window's X connection; -1 when the window is not on X.
int xConnectionOf(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  if (const auto x11 = x11WindowOf(window)) return ConnectionNumber(x11->display);
#endif
  (void)window;
  return -1;
}

// SDL_Init with the X error handler set first: SDL keeps the handler it finds and puts
// it back before it closes its connections, which is where Xlib reports the error.
// SDL's video, with the driver the user chose, else the first of SDL's that works.
// Where Wayland cannot be reached, SDL's own search would still try it, and libwayland
// would print why it failed beside the start-up failure text: the others are tried
// in SDL's order without it.
bool initVideo() {
  if (std::getenv("SDL_VIDEODRIVER") ||
      waylandCanConnect(std::getenv("WAYLAND_SOCKET"), std::getenv("WAYLAND_DISPLAY"),
                        std::getenv("XDG_RUNTIME_DIR")))
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  bool started = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !started; ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!givesVisibleWindow(name) || SDL_strcasecmp(name, "wayland") == 0) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
    started = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return started;
}

bool initSdl() {
#ifdef SDL_VIDEO_DRIVER_X11
  previousXErrorHandler = XSetErrorHandler(ignoreLateWakeup);
#endif
  if (initVideo()) return true;
#ifdef SDL_VIDEO_DRIVER_X11
  XSetErrorHandler(previousXErrorHandler);
#endif
  return false;
}

void quitSdl() {
  SDL_Quit();
#ifdef SDL_VIDEO_DRIVER_X11
  XSetErrorHandler(previousXErrorHandler);
  closedXWindow = 0;
  if (windowDisplay) XSetIOErrorHandler(previousIOErrorHandler);
  windowDisplay = nullptr;
#endif
}

}  // namespace

struct SdlWindow::State {
  SDL_Window* window = nullptr;
  // The window's own surface. Null while SDL can give none for the window's size (more
  // memory than there is, or than SDL allows), and always when the renderer presents.
  SDL_Surface* surface = nullptr;
  // Where the window system has no surface at all (Wayland): SDL's renderer presents.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::array<uint32_t, 16> colours{};  // the palette as pixels of the surface or texture
  PixelScaler scaler;  // the frame onto the surface at its scale, or into the texture
  int workingWidth = 0;  // the last window size that had a surface, to go back to
  int workingHeight = 0;
  int xConnection = -1;  // the X connection, which the wait for keys sleeps on; -1 off X
  bool slept = false;    // the last look at SDL's queue found it empty and slept
  // Nothing has talked to the X server since the last pump, so Xlib holds no event
  // that the pump did not take: an empty queue may sleep at once.
  bool pumpedLast = false;
  // While the wait sleeps on X, SIGINT, SIGTERM and SIGHUP are blocked on this thread
  // but in the sleep itself; this is the mask without them.
  sigset_t unblocked{};
  bool quitSignalsHeld = false;
  // Events taken from SDL's queue in one go and not yet handled: taken[nextTaken] on.
  // One look at the queue (one lock) takes all that a pump queued for one X event.
  std::array<SDL_Event, 8> taken{};
  int nextTaken = 0;
  int takenCount = 0;

  // Where the screen sits in the window, in the window's pixels.
  uint16_t modifiers = 0;  // the SDL_Keymod of the last key event handled
  int scale = 1;
  int left = 0;
  int top = 0;
  int visibleWidth = kScreenWidth;  // what of the screen fits, when the window is small
  int visibleHeight = kScreenHeight;

  bool ended = false;  // the window was closed: no key will come any more
  bool drawn = false;  // the window shows the frame of `shown`
  KeyMap keys;
  // Keys already read from SDL, not yet handed out: ready[nextReady] on.
  std::vector<Key> ready;
  size_t nextReady = 0;
  KeyEvents fed;  // what the last event gave, kept for its room
  TilesWindow tiles;
  Area grid;  // the editor's grid on the screen, which the tiles window never covers

  FrameDiff shown;  // what the window shows, and where it changed at the last present

  std::vector<uint32_t> texturePixels;  // the renderer's copy of the screen
  std::vector<SDL_Rect> updates;

  bool canDraw() const { return renderer || surface; }
  WindowExtras extras;  // title, key card, screenshot, composing text
  IndexedImage icon;
  Palette palette = defaultPalette();  // what the colour numbers look like
  Canvas canvas();

  void layout();
  void mapColours();
  void mapScaler();
  bool resurface();
  Area visible(const Area& a) const;
  void draw(const Area& a);
  void drawScaled(const Area& area);
  void presentChanged(const std::vector<Area>& changed);
  void redraw();
  void present(const Graphics& graphics, const TextLayer& text);
  void handle(const SDL_Event& e);
  void pointer(const SDL_Event& e);
  Pointer pointerAt(Pointer::Kind kind, PointerTool tool, int x, int y) const;
  PictureInWindow placement() const;
  Area gridOnDesk() const;
  bool nextOnX(SDL_Event& e);
  bool takeEvents();
  void holdQuitSignals();
  void releaseQuitSignals();
  void afterKeyEvent();
  void toggleFullscreen();
  void destroy();
};

Canvas SdlWindow::State::canvas() {
  return {window, surface, renderer, left, top, scale, &colours, &palette, shown.frame(),
          [this] { redraw(); }};
}

void SdlWindow::State::layout() {
  int w = 0;
  int h = 0;
  if (renderer) {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  } else if (surface) {
    w = surface->w;
    h = surface->h;
  } else {
    return;  // nothing to lay the screen out on
  }
  scale = scaleFor(w, h);
  left = std::max(0, (w - kScreenWidth * scale) / 2);
  top = std::max(0, (h - kScreenHeight * scale) / 2);
  visibleWidth = std::min(kScreenWidth, w / scale);
  visibleHeight = std::min(kScreenHeight, h / scale);
  mapScaler();
}

void SdlWindow::State::mapColours() {
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb c = palette[i];
    colours[i] = surface ? SDL_MapRGB(surface->format, c.r, c.g, c.b) : 0xFF000000U | c.packed();
  }
  mapScaler();  // it draws with these colours
}

// The texture holds the screen at its own size; the surface at the window's scale.
void SdlWindow::State::mapScaler() {
  if (surface) {
    scaler.set(colours, surface->format->BytesPerPixel, scale);
  } else {
    scaler.set(colours, 4, 1);
  }
}

// Takes the window's surface again after SDL dropped it (on resize); false when the
// window has none. A size that SDL can give no surface for is not kept: the window goes
// back to the last size that had one, and the frame waits in `shown` until then.
bool SdlWindow::State::resurface() {
  if (renderer) return true;
  surface = SDL_GetWindowSurface(window);
  if (!surface) {
    drawn = false;
    if (workingWidth > 0) SDL_SetWindowSize(window, workingWidth, workingHeight);
    return false;
  }
  SDL_GetWindowSize(window, &workingWidth, &workingHeight);
  mapColours();
  return true;
}

// The part of `a` that the window shows: all of it unless the window is smaller than
// the screen; empty (w 0) when none.
Area SdlWindow::State::visible(const Area& a) const {
  const int x1 = std::min(a.x + a.w, visibleWidth);
  const int y1 = std::min(a.y + a.h, visibleHeight);
  return {a.x, a.y, std::max(0, x1 - a.x), std::max(0, y1 - a.y)};
}

// Puts `area` of the frame shown, which the window must show whole, into the renderer's
// texture or, scaled, onto the surface.
void SdlWindow::State::draw(const Area& area) {
  if (!renderer) {
    drawScaled(area);
    return;
  }
  const size_t at = static_cast<size_t>(area.y * kScreenWidth + area.x);
  scaler.rows(shown.frame() + at, kScreenWidth, area.w, area.h,
              reinterpret_cast<uint8_t*>(&texturePixels[at]), kScreenWidth * 4);
  const SDL_Rect r{area.x, area.y, area.w, area.h};
  SDL_UpdateTexture(texture, &r,
                    &texturePixels[static_cast<size_t>(area.y * kScreenWidth + area.x)],
                    kScreenWidth * 4);
}

// Scales `area` of the frame shown onto the surface.
void SdlWindow::State::drawScaled(const Area& area) {
  const int bpp = surface->format->BytesPerPixel;
  uint8_t* dst = static_cast<uint8_t*>(surface->pixels) +
                 static_cast<ptrdiff_t>(top + area.y * scale) * surface->pitch +
                 static_cast<ptrdiff_t>(left + area.x * scale) * bpp;
  scaler.rows(shown.frame() + static_cast<size_t>(area.y * kScreenWidth + area.x), kScreenWidth,
              area.w, area.h, dst, surface->pitch);
}

// Shows the rectangles in `changed`.
void SdlWindow::State::presentChanged(const std::vector<Area>& changed) {
  if (changed.empty()) return;
  const bool lock = surface && SDL_MUSTLOCK(surface);
  if (lock) SDL_LockSurface(surface);
  updates.clear();
  for (const Area& c : changed) {
    const Area a = visible(c);
    if (a.w == 0 || a.h == 0) continue;
    draw(a);
    updates.push_back({left + a.x * scale, top + a.y * scale, a.w * scale, a.h * scale});
  }
  if (lock) SDL_UnlockSurface(surface);
  if (renderer) {
    redraw();  // a renderer presents whole frames
  } else if (!updates.empty() &&
             SDL_UpdateWindowSurfaceRects(window, updates.data(),
                                          static_cast<int>(updates.size())) != 0) {
    // SDL dropped the surface (a resize we have not heard of yet): draw it all anew.
    if (resurface()) {
      layout();
      redraw();
    }
  }
}

// Draws the whole window: the screen at its scale, black bars around it.
void SdlWindow::State::redraw() {
  if (renderer) {
    draw(visible({0, 0, kScreenWidth, kScreenHeight}));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect src{0, 0, visibleWidth, visibleHeight};
    const SDL_Rect dst{left, top, visibleWidth * scale, visibleHeight * scale};
    SDL_RenderCopy(renderer, texture, &src, &dst);
    SDL_RenderPresent(renderer);
    drawn = true;
    return;
  }
  if (!surface) return;
  // Only the bars around the screen: the screen itself is drawn over in full.
  const int right = left + visibleWidth * scale;
  const int bottom = top + visibleHeight * scale;
  const SDL_Rect bars[4] = {{0, 0, surface->w, top},
                            {0, bottom, surface->w, surface->h - bottom},
                            {0, top, left, bottom - top},
                            {right, top, surface->w - right, bottom - top}};
  const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock) SDL_LockSurface(surface);
  draw(visible({0, 0, kScreenWidth, kScreenHeight}));
  if (lock) SDL_UnlockSurface(surface);
  drawn = SDL_UpdateWindowSurface(window) == 0;
}

void SdlWindow::State::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full && !canGoFullscreen(window)) {
    extras.note("full screen needs a window manager");
    return;
  }
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  tiles.followEditor();
}

// Composes only the bands drawn on or whose text or cursor changed since the last
// present, then presents only the pixels that differ from what the window shows. With
// nothing to draw on, the frame waits in `shown` for the next surface.
void SdlWindow::State::present(const Graphics& graphics, const TextLayer& text) {
  const std::vector<Area>& changed = shown.update(graphics, text);
  if (!canDraw()) {
    drawn = false;
    return;
  }
  if (drawn) {
    presentChanged(changed);
  } else {
    redraw();
  }
}

// The next event from SDL's queue, pumped from X first when the queue is empty; false
// after sleeping until the X connection has something to read or a timer of the
// window's own is due. It pumps before it sleeps unless nothing has talked to the X
// server since the last pump (pumpedLast): a request's reply may bring events that
// Xlib keeps, which poll() would not see. SIGINT, SIGTERM and SIGHUP reach this thread
// only in the sleep itself (ppoll): SDL turns them into SDL_QUIT at the pump after it,
// and none can come between a look at the queue and the sleep and then wait for the
// next X event.
bool SdlWindow::State::nextOnX(SDL_Event& e) {
  // Right after a sleep the queue holds nothing that the pump below would not find.
  if (nextTaken < takenCount || (!slept && takeEvents())) {
    e = taken[static_cast<size_t>(nextTaken++)];
    return true;
  }
  if (slept || !pumpedLast) {
    slept = false;
    SDL_PumpEvents();
    pumpedLast = true;
    if (takeEvents()) {
      e = taken[static_cast<size_t>(nextTaken++)];
      return true;
    }
  }
  // Until a timer of the window's own is due: its message comes from another thread.
  const int due = extras.msUntilDue();
  const timespec until{due / 1000, due % 1000 * 1000000L};
  pollfd p{xConnection, POLLIN, 0};
  if ((ppoll(&p, 1, due >= 0 ? &until : nullptr, &unblocked) < 0 && errno != EINTR) ||
      (p.revents & POLLNVAL) != 0)
    ended = true;  // the connection cannot be waited on: no key can come
  slept = true;
  return false;
}

// Takes into `taken` what SDL's queue holds, as much as fits; false when it held nothing.
// The window system's messages of those taken stay valid until the next take.
bool SdlWindow::State::takeEvents() {
  nextTaken = 0;
  takenCount = std::max(0, SDL_PeepEvents(taken.data(), static_cast<int>(taken.size()),
                                          SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
  return takenCount > 0;
}

// From the window's opening on X to its closing. A signal that comes while the editor
// works waits for the next sleep; one sent to the process goes to no thread started
// meanwhile (SDL's timer), which inherits the mask.
void SdlWindow::State::holdQuitSignals() {
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGHUP);
  quitSignalsHeld = pthread_sigmask(SIG_BLOCK, &quit, &unblocked) == 0;
}

void SdlWindow::State::releaseQuitSignals() {
  if (quitSignalsHeld) pthread_sigmask(SIG_SETMASK, &unblocked, nullptr);
  quitSignalsHeld = false;
}

// One event while waiting for a key: window changes are dealt with here, keys go to
// `ready`.
void SdlWindow::State::handle(const SDL_Event& e) {
  // The modifiers as of this event, in the order the events come: SDL's own state is
  // already that of every event it has queued, a Shift released after a click among them.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) modifiers = e.key.keysym.mod;
  // Only the window system's own events and key releases are sure to ask nothing of
  // the X server here.
  if (e.type != SDL_SYSWMEVENT && e.type != SDL_KEYUP) pumpedLast = false;
  if (extras.ownEvent(e) || tiles.handle(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      ended = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      pointer(e);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(window)) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          ended = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (resurface()) {
            layout();
            redraw();
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          if (renderer || !surface || !drawn || SDL_UpdateWindowSurface(window) != 0) {
            if (resurface()) {
              layout();
              redraw();
            }
          }
          break;
        default:
          break;
      }
      tiles.followEditor();
      extras.refresh(canvas());
      return;
    case SDL_TEXTEDITING:
      extras.composing(e.edit.text, canvas());
      return;
    case SDL_TEXTEDITING_EXT:
      extras.composing(e.editExt.text ? e.editExt.text : "", canvas());
      SDL_free(e.editExt.text);
      return;
    case SDL_TEXTINPUT:
      extras.composing("", canvas());  // a commit ends the composing
      break;
    default:
      break;
  }
  keys.feed(e, extras.cardShown(), fed);
  if (fed.windowKey == WindowKey::FullScreen) {
    toggleFullscreen();
  } else if (fed.windowKey != WindowKey::Nothing) {
    extras.windowKey(fed.windowKey, canvas());
  }
  ready.insert(ready.end(), fed.keys.begin(), fed.keys.end());
  if (e.type == SDL_KEYDOWN) afterKeyEvent();
}

namespace {

// A pointer event as the wait hands it out.
Key pointerKey(const Pointer& p) {
  Key k;
  k.pointer = p;
  return k;
}

}  // namespace

// The screen pixel under window point (x, y): through the window's pixels per point,
// its scale and the bars around the screen.
Pointer SdlWindow::State::pointerAt(Pointer::Kind kind, PointerTool tool, int x, int y) const {
  const PicturePixel p = picturePixelAt(placement(), x, y);
  return {kind, tool, p.x, p.y};
}

// Where the screen sits in the window.
PictureInWindow SdlWindow::State::placement() const {
  PictureInWindow w;
  SDL_GetWindowSize(window, &w.points, &w.pointsHigh);
  w.pixels = w.points;
  w.pixelsHigh = w.pointsHigh;
  if (renderer) {
    SDL_GetRendererOutputSize(renderer, &w.pixels, &w.pixelsHigh);
  } else if (surface) {
    w.pixels = surface->w;
    w.pixelsHigh = surface->h;
  }
  w.left = left;
  w.top = top;
  w.scale = scale;
  return w;
}

// The mouse over the screen or the tiles window, and a touch as SDL makes it a mouse:
// presses of the three buttons, the primary's drags and release, each with the tool its
// button and the modifiers held at it name (pointer_tool.h). Other buttons, the wheel
// and other windows give nothing.
void SdlWindow::State::pointer(const SDL_Event& e) {
  using K = Pointer::Kind;
  using B = PointerButton;
  K kind = K::Drag;
  B button = B::Primary;
  Uint32 id = 0;
  int x = 0;
  int y = 0;
  if (e.type == SDL_MOUSEMOTION) {
    if (!(e.motion.state & SDL_BUTTON_LMASK)) return;
    id = e.motion.windowID;
    x = e.motion.x;
    y = e.motion.y;
  } else {
    if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
      if (e.type != SDL_MOUSEBUTTONDOWN) return;
      button = e.button.button == SDL_BUTTON_RIGHT ? B::Secondary : B::Middle;
    } else if (e.button.button != SDL_BUTTON_LEFT) {
      return;
    }
    kind = e.type == SDL_MOUSEBUTTONDOWN ? K::Press : K::Release;
    id = e.button.windowID;
    x = e.button.x;
    y = e.button.y;
  }
  const uint16_t mods = modifiers;
  const PointerTool tool =
      pointerTool(button, (mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0, PointerTool::Pencil);
  if (id == SDL_GetWindowID(window)) {
    ready.push_back(pointerKey(pointerAt(kind, tool, x, y)));
  } else if (tiles.owns(id)) {
    const PicturePixel p = tiles.pixelAt(x, y);
    ready.push_back(pointerKey({kind, tool, p.x, p.y, Pointer::View::Tiles}));
  }
}

// A key's text event comes right behind its key event, queued with it, or never.
void SdlWindow::State::afterKeyEvent() {
  SDL_Event next;
  if (nextTaken < takenCount) {
    if (taken[static_cast<size_t>(nextTaken)].type == SDL_TEXTINPUT) return;
  } else if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
             next.type == SDL_TEXTINPUT) {
    return;
  }
  if (auto k = keys.flush()) ready.push_back(*k);
}

void SdlWindow::State::destroy() {
  if (!window) return;
#ifdef SDL_VIDEO_DRIVER_X11
  if (const auto x11 = x11WindowOf(window)) closedXWindow = x11->window;
#endif
  extras.detach();
#ifdef SDL_VIDEO_DRIVER_X11
  if (serverLost) {
    // SDL's closing would talk to the server that went, on a connection of its own
    // whose I/O error ends the program, or wait for ever for the tiles window's
    // unmapping; the program ends next, and takes it all.
    releaseQuitSignals();
    tiles.forget();
    window = nullptr;
    return;
  }
#endif
  releaseQuitSignals();
  nextTaken = takenCount = 0;
  tiles.close();
  SDL_StopTextInput();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  surface = nullptr;
  window = nullptr;
  xConnection = -1;
  quitSdl();
}

SdlWindow::SdlWindow() : state_(std::make_unique<State>()) {}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open() {
  State& s = *state_;
  if (s.window) return true;
  // The window's own surface, not a GL context: far less memory and CPU per frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // An input method talks to SDL over the session bus, and poll() on the X connection
  // would not wake for its messages: with a bus, the wait is SDL's own.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const bool sessionBus = !(bus && std::strcmp(bus, kNoSessionBus) == 0) &&
                          !sessionBusWouldBeStarted(bus, std::getenv("XDG_RUNTIME_DIR"));
  keepSessionBusFromStarting();
  // Composing text of any length, in one event.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // A drag stays with the window it was pressed in, as X's own grab of a pressed button
  // keeps it: SDL would capture the mouse for the window with the keyboard's focus,
  // which is the editor's even for a drag on the tiles.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // A click that gives a window the focus acts too: on the tiles window, the window
  // manager focuses it at every first click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SIGINT and SIGTERM end the editor through SDL's handlers, so that it keeps what is
  // unsaved: SDL_NO_SIGNAL_HANDLERS in the environment would leave them to end the
  // program there and then.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
  if (!initSdl()) return false;
  // X's own key presses, for the modifiers as they were at each press (KeyMap).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  if (!givesVisibleWindow(SDL_GetCurrentVideoDriver())) {
    quitSdl();
    return false;
  }
  SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &desk) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desk = {0, 0, mode.w, mode.h};
  }
  const int scale = scaleFor(desk.w, desk.h);
  s.window = SDL_CreateWindow("patedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, kScreenHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    quitSdl();
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, kScreenWidth, kScreenHeight);
  setWindowIcon(s.window, s.icon, kPalette);
  s.surface = SDL_GetWindowSurface(s.window);
  if (!s.surface) {
    // No surface from the window system (Wayland): SDL's renderer presents instead.
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (s.renderer) {
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    }
    if (!s.texture) {
      s.destroy();
      return false;
    }
    s.texturePixels.assign(kPixels, 0xFF000000U);
  } else {
    SDL_GetWindowSize(s.window, &s.workingWidth, &s.workingHeight);
  }
  s.xConnection = sessionBus ? -1 : xConnectionOf(s.window);
  if (s.xConnection >= 0) s.holdQuitSignals();
  endOnHangup();
#ifdef SDL_VIDEO_DRIVER_X11
  watchServer(s.window);
#endif
  s.mapColours();
  s.layout();
  s.ended = false;
  s.drawn = false;
  s.shown.forget();
  s.extras.attach(s.window);
  SDL_StartTextInput();
  return true;
}

void SdlWindow::close() {
  if (state_) state_->destroy();
}

Key SdlWindow::waitKey(const Graphics& graphics, const TextLayer& text) {
  State& s = *state_;
  if (!s.window || s.ended) throw InputEnded();

  s.pumpedLast = false;  // the editor, and the present below, may have talked to X
  s.present(graphics, text);
  s.extras.cursorAt(text.wherex(), text.wherey(), s.canvas());
  s.extras.refresh(s.canvas());

  for (;;) {
    if (s.nextReady < s.ready.size()) {
      const Key k = s.ready[s.nextReady++];
      if (s.nextReady == s.ready.size()) {
        s.ready.clear();
        s.nextReady = 0;
      }
      return k;
    }
    if (s.ended) throw InputEnded();
    SDL_Event e;
    if (s.xConnection >= 0) {
      // SDL's own wait sends the window a wake-up message through X for every event it
      // queues; pumping, then sleeping on the connection, costs none.
      if (s.nextOnX(e)) s.handle(e);
      continue;
    }
    if (!SDL_WaitEvent(&e)) {
      s.ended = true;  // SDL can give no more events
      continue;
    }
    s.handle(e);
  }
}

// The grid where the desktop shows it: through the screen's place in the window, the
// window's pixels per point and the window's place.
Area SdlWindow::State::gridOnDesk() const {
  const PictureInWindow w = placement();
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  const auto points = [](int pixel, int pixels, int points) {
    return pixels > 0 ? static_cast<int>(static_cast<long long>(pixel) * points / pixels) : pixel;
  };
  const int left = points(w.left + grid.x * w.scale, w.pixels, w.points);
  const int top = points(w.top + grid.y * w.scale, w.pixelsHigh, w.pointsHigh);
  const int right = points(w.left + (grid.x + grid.w) * w.scale, w.pixels, w.points);
  const int bottom = points(w.top + (grid.y + grid.h) * w.scale, w.pixelsHigh, w.pointsHigh);
  return {x + left, y + top, right - left, bottom - top};
}

void SdlWindow::setGrid(const Area& grid) { state_->grid = grid; }

void SdlWindow::toggleTiles() {
  State& s = *state_;
  if (s.tiles.isOpen()) {
    s.tiles.close();
  } else if (s.window && !s.tiles.open(s.window, s.gridOnDesk())) {
    s.extras.note("the tiles window could not be opened");
  }
}

bool SdlWindow::tilesShown() const { return state_->tiles.isOpen(); }

void SdlWindow::showTile(const IndexedImage& tile, const Area& changed) {
  state_->tiles.show(tile, changed);
}

void SdlWindow::setIcon(IndexedImage icon) { state_->icon = std::move(icon); }

void SdlWindow::setPalette(const Palette& palette) {
  State& s = *state_;
  s.palette = palette;
  s.tiles.setPalette(palette);
  if (!s.window) return;
  s.mapColours();
  if (s.drawn) s.redraw();
}

void SdlWindow::showFileStatus(const FileStatus& status) {
  state_->extras.setFile(status.name, status.unsaved, status.modes, status.kept);
}

void SdlWindow::showNote(const std::string& note) { state_->extras.note(note); }

void SdlWindow::noteNoLongerHolds() { state_->extras.noteNoLongerHolds(); }

void SdlWindow::savePicture(const IndexedImage& picture) {
  state_->extras.patternPicture(picture, state_->palette);
}

}  // namespace patedit
