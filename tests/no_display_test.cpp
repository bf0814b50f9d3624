// The program where no real display can be opened: the first drawing writes the BGI
// error to standard output and the program ends with status 255.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs the program with `unset` removed from the environment and `set` added; the
// `timeout` around it ends a run that opened a window after all.
Outcome runProgram(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    bool drop = false;
    for (const std::string& name : unset) drop = drop || var.rfind(name + "=", 0) == 0;
    for (const std::string& s : set) drop = drop || var.rfind(s.substr(0, s.find('=') + 1), 0) == 0;
    if (!drop) env.push_back(var);
  }
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  int outFds[2];
  int errFds[2];
  if (pipe(outFds) != 0) return {};
  if (pipe(errFds) != 0) {
    close(outFds[0]);
    close(outFds[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
  for (const int fd : {outFds[0], outFds[1], errFds[0], errFds[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  std::string timeout = "timeout", seconds = "30", program = PATEDIT_PROGRAM;
  char* argv[] = {timeout.data(), seconds.data(), program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outFds[1]);
  close(errFds[1]);
  Outcome run;
  // Both at once, so that neither pipe can fill while the other is read.
  pollfd fds[] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* into[] = {&run.out, &run.err};
  char buf[256];
  while ((fds[0].fd >= 0 || fds[1].fd >= 0) && poll(fds, 2, -1) > 0) {
    for (size_t i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

struct Case {
  const char* name;
  std::vector<std::string> unset;
  std::vector<std::string> set;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public testing::TestWithParam<Case> {};

// The BGI's text on stdout is all the program says: nothing of SDL's or a library's
// on stderr before it.
TEST_P(NoDisplay, WritesTheBgiErrorAndEndsWith255) {
  const Outcome run = runProgram(GetParam().unset, GetParam().set);
  EXPECT_EQ(run.out, "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NoDisplay,
    testing::Values(
        Case{"DummyDriver", {"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=dummy"}},
        Case{"OffscreenDriver", {"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=offscreen"}},
        // SDL's evdev driver is its dummy screen with the console's keyboard: a window
        // nobody sees, so no display either, with an X display there or not.
        Case{"EvdevDriver", {"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=evdev"}},
        Case{"EvdevDriverBesideX",
             {"WAYLAND_DISPLAY"},
             {"SDL_VIDEODRIVER=evdev", "DISPLAY=/nonexistent/patedit-test:0"}},
        // An X display that is not there: the path of a socket that does not exist.
        Case{"NoXServer",
             {"WAYLAND_DISPLAY"},
             {"SDL_VIDEODRIVER=x11", "DISPLAY=/nonexistent/patedit-test:0"}},
        // No display and no runtime directory, as over a plain ssh or in a container:
        // Wayland cannot be looked for, and libwayland would say so.
        Case{"NoDisplayNoRuntimeDirectory",
             {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
             {}},
        Case{"NoXServerRelativeRuntimeDirectory",
             {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"},
             {"DISPLAY=/nonexistent/patedit-test:0", "XDG_RUNTIME_DIR=run"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
