#include "screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fd.h"
#include "path_walk.h"
#include "screen_png.h"

namespace patedit {

namespace {

bool isDirectory(const std::string& path) {
  struct stat st{};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, "$HOME/" at its
// start replaced by the home folder; "" when the file sets none.
std::string picturesLine(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  std::string value;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string v = line.substr(start + 17);
    if (v.size() >= 2 && v.front() == '"') {
      const size_t close = v.find('"', 1);
      if (close == std::string::npos) continue;
      v = v.substr(1, close - 1);
    }
    if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/')) {
      v.replace(0, 5, home);
    } else if (v.empty() || v.front() != '/') {
      continue;  // only absolute paths and paths under $HOME are meant
    }
    value = v;  // the last line wins, as when the shell reads the file
  }
  return value;
}

std::string withSuffix(const std::string& name, int n) {
  if (n == 1) return name;
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

// Puts `from` at `to` in the directory `dir` unless `to` exists; errno EEXIST when it does.
bool placeWithoutReplacing(int dir, const std::string& from, const std::string& to) {
  if (renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link never replaces either.
  if (linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return false;
  unlinkat(dir, from.c_str(), 0);
  return true;
}

bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string picturesFolder(const EnvLookup& env) {
  const char* home = env("HOME");
  const std::string homeDir = home ? home : "";
  std::string folder;
  if (const char* direct = env("XDG_PICTURES_DIR"); direct && *direct) {
    folder = direct;
  } else {
    const char* config = env("XDG_CONFIG_HOME");
    std::string file;
    if (config && *config == '/') {
      file = std::string(config) + "/user-dirs.dirs";
    } else if (!homeDir.empty()) {
      file = homeDir + "/.config/user-dirs.dirs";
    }
    if (!file.empty()) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      folder = picturesLine(text.str(), homeDir);
    }
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!isDirectory(folder)) return "";
  if (!homeDir.empty() && folder == homeDir) return "";
  return folder;
}

std::string screenshotName(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  char name[64];
  std::strftime(name, sizeof name, "patedit-%Y%m%d-%H%M%S.png", &t);
  return name;
}

ScreenshotResult saveScreenshot(const std::string& folder, const std::string& name,
                                const std::vector<uint8_t>& frame, const Palette& palette) {
  const std::string png = encodeScreenPng(frame, palette);
  if (png.empty()) {
    ScreenshotResult result;
    result.error = "cannot encode the picture";
    return result;
  }
  return savePicture(folder, name, png);
}

ScreenshotResult savePicture(const std::string& folder, const std::string& name, const std::string& png) {
  ScreenshotResult result;
  Fd dir;
  std::string refusedLink;
  if (!openDirectoryForWrite(folder.empty() ? "." : folder, dir, refusedLink)) {
    result.error = refusedLink.empty() ? std::strerror(errno) : refusedLinkMessage(refusedLink);
    return result;
  }
  // Written whole and synced under a name of its own first, so that no half picture is
  // ever seen under the real name; written through the descriptor that made it, so that
  // nothing put in its place meanwhile is written instead.
  const std::string temporary = "." + name + "." + std::to_string(getpid()) + ".tmp";
  Fd fd(openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               0666));
  if (!fd) {
    result.error = std::strerror(errno);
    return result;
  }
  bool written = writeAll(fd.get(), png) && fsync(fd.get()) == 0;
  written = fd.close() && written;
  const std::string prefix = folder.empty() ? "" : folder + "/";
  for (int n = 1; written && n < 1000; ++n) {
    if (placeWithoutReplacing(dir.get(), temporary, withSuffix(name, n))) {
      result.ok = true;
      result.path = prefix + withSuffix(name, n);
      return result;
    }
    if (errno != EEXIST) break;
  }
  result.error = std::strerror(errno);
  unlinkat(dir.get(), temporary.c_str(), 0);
  return result;
}

}  // namespace patedit
