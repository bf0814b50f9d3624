#include "path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

namespace patedit {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// Puts the components of `path` on `pending`, a stack: the first component on top.
void pushComponents(const std::string& path, std::vector<std::string>& pending) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t slash = path.find('/', at);
    parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The parent of a path without links ("" is the working directory), as the kernel's
// ".." finds it there.
std::string parentOf(const std::string& dir) {
  if (dir == "/") return dir;
  if (dir.empty()) return "..";
  const size_t slash = dir.rfind('/');
  const size_t last = slash == std::string::npos ? 0 : slash + 1;
  if (std::string_view(dir).substr(last) == "..") return dir + "/..";
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : dir.substr(0, slash);
}

Fd openDirectoryIn(int dir, const char* name) {
  return Fd(::openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether the link of status `link` in the directory `dir` may be followed; errno set
// when the directory cannot be asked.
bool mayFollow(int dir, const struct stat& link, bool& allowed) {
  struct stat d {};
  if (::fstat(dir, &d) != 0) return false;
  const bool shared = (d.st_mode & S_ISVTX) != 0 && (d.st_mode & S_IWOTH) != 0;
  allowed = !shared || link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
  return true;
}

bool readLink(int dir, const std::string& name, const struct stat& st, std::string& target) {
  target.assign(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
  const ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
  if (n < 0) return false;
  if (n == 0 || static_cast<size_t>(n) >= target.size()) {
    errno = n == 0 ? ENOENT : ENAMETOOLONG;  // empty, or grown since its status was read
    return false;
  }
  target.resize(static_cast<size_t>(n));
  return true;
}

// Walks `path` to its last component, which is left in `w.name` after every link on
// the way, its own too, was followed; "" when the path ends on a directory by its form.
bool walk(const std::string& path, WriteTarget& w) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  std::vector<std::string> pending;
  pushComponents(path, pending);
  const bool absolute = path[0] == '/';
  w.dir = Fd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  w.dirPath = absolute ? "/" : "";
  w.name.clear();
  int links = 0;
  while (w.dir && !pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    w.name.clear();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      w.dir = openDirectoryIn(w.dir.get(), "..");
      w.dirPath = parentOf(w.dirPath);
      continue;
    }
    struct stat st {};
    if (::fstatat(w.dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return false;
      if (!pending.empty()) return false;  // a directory on the way is missing
      w.name = part;
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      bool allowed = false;
      if (!mayFollow(w.dir.get(), st, allowed)) return false;
      if (!allowed) {
        w.refusedLink = joined(w.dirPath.empty() ? "." : w.dirPath, part);
        errno = EACCES;
        return false;
      }
      if (++links > kMostLinks) {
        errno = ELOOP;
        return false;
      }
      std::string target;
      if (!readLink(w.dir.get(), part, st, target)) return false;
      if (target[0] == '/') {
        w.dir = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        w.dirPath = "/";
      }
      pushComponents(target, pending);
      continue;
    }
    if (pending.empty()) {
      w.name = part;
      return true;
    }
    w.dir = openDirectoryIn(w.dir.get(), part.c_str());
    w.dirPath = joined(w.dirPath, part);
  }
  return static_cast<bool>(w.dir);
}

}  // namespace

bool findWriteTarget(const std::string& path, WriteTarget& target) {
  target.refusedLink.clear();
  if (!walk(path, target)) return false;
  if (target.name.empty()) {
    errno = EISDIR;
    return false;
  }
  if (target.dirPath.empty()) target.dirPath = ".";
  return true;
}

bool openDirectoryForWrite(const std::string& path, Fd& dir, std::string& refusedLink) {
  WriteTarget w;
  const bool found = walk(path, w);
  refusedLink = w.refusedLink;
  if (!found) return false;
  dir = w.name.empty() ? std::move(w.dir) : openDirectoryIn(w.dir.get(), w.name.c_str());
  return static_cast<bool>(dir);
}

std::string refusedLinkMessage(const std::string& link) {
  return link +
         ": not followed: a symbolic link of another user in a sticky world-writable directory";
}

}  // namespace patedit
