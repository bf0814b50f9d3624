#include "preserving_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "fd.h"
#include "path_walk.h"

namespace patedit {

ssize_t Disk::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int Disk::fsync(int fd) { return ::fsync(fd); }
int Disk::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int Disk::rename(const char* from, const char* to) { return ::rename(from, to); }
int Disk::setxattr(int fd, const char* name, const void* value, size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}
int Disk::renameNoReplace(int dirFd, const char* from, const char* to) {
  return ::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE);
}
int Disk::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int Disk::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

// Where the file to save lives: its directory, held open so that every name made
// beside the file lands in the same directory even if that is moved meanwhile.
struct Place {
  std::string dir;   // with no symbolic link in it
  std::string base;  // the file's name in dir
  Fd dirFd;

  // The path of the name `name` in dir.
  std::string in(const std::string& name) const { return (dir == "/" ? "" : dir) + "/" + name; }
};

bool isAny(int error, std::initializer_list<int> errors) {
  return std::find(errors.begin(), errors.end(), error) != errors.end();
}

// Removes the file `name` that a failed step left in `dirFd`, keeping errno as the
// failure set it.
void discard(int dirFd, const std::string& name) {
  const int error = errno;
  ::unlinkat(dirFd, name.c_str(), 0);
  errno = error;
}

bool writeAll(Disk& disk, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = disk.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The whole file from its start; false when it cannot be read (it was opened for
// writing only).
bool readAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

// Creates a new file of a name no other file has, ".patedit-" and eight random
// letters, in the directory `dirFd` with `mode` (less the umask, or as the
// directory's default ACL says, as for any file created).
int createTemporary(int dirFd, mode_t mode, std::string& name) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char raw[8];
    if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
      // Random bytes are unavailable only very early at boot; time and pid will do.
      timespec now{};
      ::clock_gettime(CLOCK_REALTIME, &now);
      unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 2654435761ULL +
                               static_cast<unsigned long long>(::getpid()) + attempt;
      for (unsigned char& b : raw) b = static_cast<unsigned char>(mix >>= 7);
    }
    name = ".patedit-";
    for (const unsigned char b : raw) name += kLetters[b % (sizeof kLetters - 1)];
    const int fd =
        ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the directory's entries durable. A directory the user may not read cannot be
// opened to sync it; that is left to the file system.
bool syncDirectory(Disk& disk, const std::string& dir) {
  const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!d) return errno == EACCES;
  return disk.fsync(d.get()) == 0;
}

// The names of a file's extended attributes, ACLs among them; none where the file
// system has none. False when they cannot be listed.
bool attributeNames(int fd, std::vector<std::string>& names) {
  std::string list;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<size_t>(size));
    const ssize_t n = ::flistxattr(fd, list.data(), list.size());
    if (n >= 0) {
      list.resize(static_cast<size_t>(n));
      break;
    }
    if (errno != ERANGE) return false;  // ERANGE: the list grew meanwhile
  }
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find('\0', at), list.size());
    names.emplace_back(list, at, end - at);
    at = end + 1;
  }
  return true;
}

bool attributeValue(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    const ssize_t n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (n >= 0) {
      value.resize(static_cast<size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Gives `to` exactly the extended attributes of `from`: it loses those it has and
// `from` has not (an ACL inherited from the directory), and gets every one of `from`.
bool copyAttributes(Disk& disk, int from, int to) {
  std::vector<std::string> wanted;
  std::vector<std::string> present;
  if (!attributeNames(from, wanted) || !attributeNames(to, present)) return false;
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(to, name.c_str()) != 0) {
      return false;
    }
  }
  std::string value;
  for (const std::string& name : wanted) {
    if (!attributeValue(from, name, value) ||
        disk.setxattr(to, name.c_str(), value.data(), value.size()) != 0) {
      return false;
    }
  }
  return true;
}

// Gives the new file `fd` the owner, group, attributes and mode of the old file `old`
// (whose status is `st`); false when any of them cannot be had.
bool keepWhatTheFileWas(Disk& disk, int old, int fd, const struct stat& st) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      disk.fchown(fd, st.st_uid, st.st_gid) != 0) {
    return false;
  }
  // The mode last: a change of owner clears the set-id bits, and setting an ACL sets
  // the group bits.
  if (!copyAttributes(disk, old, fd) || disk.fchmod(fd, st.st_mode & 07777) != 0) return false;
  // The kernel drops a set-group-id bit that the user may not set, without an error.
  return ::fstat(fd, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
         (now.st_mode & 07777) == (st.st_mode & 07777);
}

enum class Outcome { kDone, kFailed, kInPlace };

// Writes and syncs the temporary file `fd`, named `temp` beside the file, and renames
// it over the file; the temporary file is removed on every failure.
Outcome commit(Disk& disk, const Place& at, Fd& fd, const std::string& temp,
               const std::string& bytes) {
  bool ok = writeAll(disk, fd.get(), bytes) && disk.fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  if (ok && disk.rename(at.in(temp).c_str(), at.in(at.base).c_str()) == 0) {
    // Make the rename itself durable; the file is already whole either way.
    (void)syncDirectory(disk, at.dir);
    return Outcome::kDone;
  }
  const int error = errno;
  discard(at.dirFd.get(), temp);
  // A mount point cannot be renamed over (a file bind-mounted onto another).
  return ok && error == EBUSY ? Outcome::kInPlace : Outcome::kFailed;
}

// A new file: created as any program creates one, so that it gets 0666 less the umask
// or the directory's default ACL, and the directory's group where that is set-group-id.
bool createNew(Disk& disk, const Place& at, const std::string& bytes) {
  std::string temp;
  Fd fd(createTemporary(at.dirFd.get(), 0666, temp));
  return fd && commit(disk, at, fd, temp, bytes) == Outcome::kDone;
}

// An existing file with one link, replaced whole by a new file that gets all it was;
// kInPlace when that cannot be had.
Outcome replaceWhole(Disk& disk, const Place& at, int old, const struct stat& st,
                     const std::string& bytes) {
  std::string temp;
  // Private until it has the old file's mode: others may not open it in between.
  Fd fd(createTemporary(at.dirFd.get(), 0600, temp));
  // No file can be made beside it: a directory the user may not write, or one on a
  // read-only file system while the file (bind-mounted) is not.
  if (!fd) return isAny(errno, {EACCES, EPERM, EROFS}) ? Outcome::kInPlace : Outcome::kFailed;
  if (!keepWhatTheFileWas(disk, old, fd.get(), st)) {
    fd.close();
    discard(at.dirFd.get(), temp);
    return Outcome::kInPlace;
  }
  return commit(disk, at, fd, temp, bytes);
}

// Copies `old` to the backup beside the file, whole or not at all: written to a
// temporary file, synced, and renamed to the backup's name only if that is free.
// `made` tells whether there is a backup; false when the save must stop.
bool makeBackup(Disk& disk, const Place& at, const std::string& old, const std::string& backup,
                bool& made, std::string& why) {
  made = false;
  std::string temp;
  Fd copy(createTemporary(at.dirFd.get(), 0600, temp));
  // A directory the user may not write: the old bytes stay in memory only.
  if (!copy) return isAny(errno, {EACCES, EPERM, EROFS});
  bool ok = writeAll(disk, copy.get(), old) && disk.fsync(copy.get()) == 0;
  ok = copy.close() && ok;
  if (!ok) {
    discard(at.dirFd.get(), temp);
    return false;
  }
  if (disk.renameNoReplace(at.dirFd.get(), temp.c_str(), backup.c_str()) != 0) {
    discard(at.dirFd.get(), temp);
    // EEXIST: an earlier save's backup, perhaps the only whole copy, is never replaced.
    // A name too long for a backup, or a file system that cannot rename without
    // replacing, leaves the old bytes in memory only.
    if (errno == EEXIST) {
      why = at.in(backup) + " is already there, left by an earlier save that did not end (it may be"
                     " the only whole copy of the file): look at it, move it away, then save again";
    }
    return isAny(errno, {ENAMETOOLONG, EINVAL});
  }
  if (!syncDirectory(disk, at.dir)) {
    discard(at.dirFd.get(), backup);
    return false;
  }
  made = true;
  return true;
}

bool overwrite(Disk& disk, int fd, const std::string& bytes) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(disk, fd, bytes) &&
         disk.ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && disk.fsync(fd) == 0;
}

// Writes the file `fd` in place, keeping its old bytes until the new ones are synced,
// and writing them back when the new ones fail.
bool writeInPlace(Disk& disk, const Place& at, int fd, const std::string& bytes, std::string& why) {
  // Two saves writing the same file in place would take each other's backup for an
  // earlier one; the second is refused while the first holds the file. The lock goes
  // with the descriptor, so a save that was killed holds nothing.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      why = "another save is writing this file now: save again when it is done";
      errno = EBUSY;
      return false;
    }
    // A file system without locks: the backup's name still keeps two saves apart.
  }
  std::string old;
  if (!readAll(fd, old)) {
    // What cannot be read cannot be put back.
    if (errno == EBADF) {
      why = "you may write this file but not read it, and it cannot be replaced whole, so it would"
            " be written in place, which needs its old bytes to put back on a failure";
    }
    return false;
  }
  const std::string backup = at.base + kBackupSuffix;
  bool backedUp = false;
  if (!makeBackup(disk, at, old, backup, backedUp, why)) return false;
  if (overwrite(disk, fd, bytes)) {
    if (backedUp) ::unlinkat(at.dirFd.get(), backup.c_str(), 0);
    return true;
  }
  const int error = errno;
  // When even that fails, the backup stays for the user.
  if (overwrite(disk, fd, old) && backedUp) ::unlinkat(at.dirFd.get(), backup.c_str(), 0);
  errno = error;
  return false;
}

// Opens the existing regular file `at` for writing (and reading where allowed), as
// the user may; it must still be the file `seen` described. -1 otherwise.
int openExisting(const Place& at, struct stat& seen) {
  constexpr int kFlags = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(at.dirFd.get(), at.base.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::openat(at.dirFd.get(), at.base.c_str(), O_WRONLY | kFlags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != seen.st_ino ||
      st.st_dev != seen.st_dev) {
    ::close(fd);
    errno = EAGAIN;  // changed under our feet
    return -1;
  }
  seen = st;
  return fd;
}

bool replaceNamed(Disk& disk, const char* name, const std::string& bytes, std::string& why) {
  std::string target = name;
  if (target.empty() || target.back() == '/') {
    errno = target.empty() ? ENOENT : EISDIR;
    return false;
  }
  // Links in shared directories are followed by the rule of path_walk.h.
  WriteTarget found;
  if (!findWriteTarget(target, found)) return false;
  const Place at{found.dirPath, found.name, std::move(found.dir)};

  struct stat st {};
  if (::fstatat(at.dirFd.get(), at.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT && createNew(disk, at, bytes);
  }
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;  // pipes, devices, sockets are never written
    return false;
  }
  const Fd file(openExisting(at, st));
  if (!file) return false;  // a file the user may not write stays as it is
  if (st.st_nlink == 1) {
    switch (replaceWhole(disk, at, file.get(), st, bytes)) {
      case Outcome::kDone:
        return true;
      case Outcome::kFailed:
        return false;
      case Outcome::kInPlace:
        break;
    }
  }
  return writeInPlace(disk, at, file.get(), bytes, why);
}

}  // namespace

bool replaceFile(Disk& disk, const char* name, const std::string& bytes, std::string* why) {
  std::string reason;
  const bool done = replaceNamed(disk, name, bytes, reason);
  if (why) *why = reason;
  return done;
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
