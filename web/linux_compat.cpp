#include "linux_compat.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <unistd.h>

#include <cerrno>

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
  if ((flags & ~static_cast<unsigned int>(RENAME_NOREPLACE)) != 0) {
    errno = EINVAL;
    return -1;
  }
  // The page runs on one thread and nothing else writes its file system, so nothing
  // can create `newpath` between this test and the rename.
  struct stat st {};
  if ((flags & RENAME_NOREPLACE) != 0 &&
      ::fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(olddirfd, oldpath, newdirfd, newpath);
}

extern "C" ssize_t flistxattr(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" ssize_t fgetxattr(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

extern "C" int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}

// From the browser's crypto.getRandomValues, which emscripten's getentropy draws on; at
// most 256 bytes a call, as getentropy gives.
extern "C" ssize_t getrandom(void* buffer, size_t size, unsigned int) {
  const size_t n = size < 256 ? size : 256;
  return ::getentropy(buffer, n) == 0 ? static_cast<ssize_t>(n) : -1;
}
