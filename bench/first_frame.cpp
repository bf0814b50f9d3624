// Start-up time of a windowed program: starts it, watches its window on the X display,
// and prints the milliseconds until one pixel that its first frame draws shows the
// colour it should, a sign that the whole frame is up (both programs measured present
// their first frame at once). The program is then ended.
//
//   first_frame X Y RRGGBB PROGRAM [ARG...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The top-level window whose _NET_WM_PID is `pid`, or 0.
Window windowOf(::Display* d, pid_t pid) {
  const Atom wmPid = XInternAtom(d, "_NET_WM_PID", True);
  if (wmPid == None) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
      if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found = children[i];
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

int ignoreErrors(::Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: first_frame X Y RRGGBB PROGRAM [ARG...]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const unsigned long want = std::strtoul(argv[3], nullptr, 16);
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetErrorHandler(ignoreErrors);  // the window may vanish between two looks

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[4], argv + 4);
    _exit(127);
  }
  double ms = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    // Looked up anew each time: SDL may replace its window while setting up.
    if (const Window w = windowOf(d, pid)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && x < a.width &&
          y < a.height) {
        if (XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap)) {
          const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
          XDestroyImage(img);
          if (p == want) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
            break;
          }
        }
      }
    }
    usleep(500);
  }
  // SIGTERM, then SIGKILL after a second: SDL's wait for events can miss a signal that
  // comes just before it sleeps.
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  XCloseDisplay(d);
  if (ms < 0) {
    std::fprintf(stderr, "first_frame: no frame within 20 s\n");
    return 1;
  }
  std::printf("%.1f\n", ms);
  return 0;
}
