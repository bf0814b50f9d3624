#include "screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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

// Puts `from` at `to` unless `to` exists; errno EEXIST when it does.
bool placeWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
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
  ScreenshotResult result;
  const std::string prefix = folder.empty() ? "" : folder + "/";
  // Written whole under a name of its own first, so that no half picture is ever seen
  // under the real name.
  const std::string temporary = prefix + "." + name + "." + std::to_string(getpid()) + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  close(fd);
  errno = 0;
  if (!writeScreenPng(temporary, frame, palette)) {
    const int error = errno;
    unlink(temporary.c_str());
    result.error = error ? std::strerror(error) : "cannot write the picture";
    return result;
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string path = prefix + withSuffix(name, n);
    if (placeWithoutReplacing(temporary, path)) {
      result.ok = true;
      result.path = path;
      return result;
    }
    if (errno != EEXIST) break;
  }
  result.error = std::strerror(errno);
  unlink(temporary.c_str());
  return result;
}

}  // namespace patedit
