#include "disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace patedit {

ssize_t Disk::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int Disk::fsync(int fd) { return ::fsync(fd); }
int Disk::rename(const char* from, const char* to) { return ::rename(from, to); }

namespace {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a name stands for, with every symbolic link on the way followed; a link
// that points nowhere yet gives the name it points to, which the save then creates.
bool resolveLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
    target.resize(static_cast<size_t>(n));
    path = target[0] == '/' ? target : directoryOf(path).append("/").append(target);
  }
  return false;  // a loop of links
}

bool writeAll(Disk& disk, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = disk.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool replaceFile(Disk& disk, const char* name, const std::string& bytes) {
  std::string target = name;
  if (target.empty() || target.back() == '/' || !resolveLinks(target)) return false;

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return false;
  if (!exists && errno != ENOENT) return false;

  const std::string dirName = directoryOf(target);
  std::string temp = dirName + "/.patedit-XXXXXX";
  // Held so that a failed save still finds its temporary file when the directory has
  // been moved away meanwhile.
  const int dirPath = ::open(dirName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int fd = dirPath < 0 ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (dirPath >= 0) ::close(dirPath);
    return false;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : newFileMode();
  bool ok = ::fchmod(fd, mode) == 0;
  if (ok && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    // Keep the owner where we may (as root); otherwise the file becomes ours.
    (void)!::fchown(fd, st.st_uid, st.st_gid);
  }
  ok = ok && writeAll(disk, fd, bytes) && disk.fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && disk.rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlinkat(dirPath, temp.c_str() + dirName.size() + 1, 0);
    ::close(dirPath);
    return false;
  }
  ::close(dirPath);
  // Make the rename itself durable; the file is already whole either way.
  const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    disk.fsync(dir);
    ::close(dir);
  }
  return true;
}

std::FILE* openRegular(const char* name) {
  struct stat before {};
  if (::stat(name, &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "r");
  if (!f) ::close(fd);
  return f;
}

}  // namespace patedit
