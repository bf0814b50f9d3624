#include "kept_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace patedit {

namespace {

// More than a kept pattern's bytes can be (two patterns of 16-bit numbers and two
// paths); a bigger file there is not one.
constexpr size_t kMostBytes = 64 * 1024;

// Makes `dir` and every folder above it that is missing, each 0700 as the XDG rules
// ask; false with errno when one cannot be made.
bool makeFolders(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace

std::string KeptFile::pathFor(const char* stateHome, const char* home) {
  std::string base;
  if (stateHome && stateHome[0] == '/') {
    base = stateHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return "";
  }
  return base + "/patedit/unsaved.pat";
}

std::optional<std::string> KeptFile::read() {
  if (path_.empty()) return std::nullopt;
  std::FILE* f = openRegular(path_.c_str());
  if (!f) return std::nullopt;
  std::string bytes(kMostBytes + 1, '\0');
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (n > kMostBytes) return std::nullopt;
  bytes.resize(n);
  return bytes;
}

bool KeptFile::keep(const std::string& bytes) {
  const bool kept = !path_.empty() && makeFolders(directoryOf(path_)) &&
                    replaceFile(disk_, path_.c_str(), bytes);
  if (!kept && path_.empty()) {
    std::fputs("patedit: the unsaved pattern could not be kept: neither XDG_STATE_HOME nor HOME "
               "names a folder\n", stderr);
  } else if (!kept) {
    std::fprintf(stderr, "patedit: the unsaved pattern could not be kept in %s: %s\n",
                 path_.c_str(), std::strerror(errno));
  }
  return kept;
}

void KeptFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace patedit
