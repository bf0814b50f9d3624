#pragma once
// The file writes that preserve what a file was: a save through replaceFile keeps its
// owner, group, mode, ACLs, extended attributes and hard links, and never writes a file
// the user could not open for writing. The editor's save and load, patedit-png's
// outputs and the page's storage all write through it; tests put a Disk that fails on
// purpose in place of the real one.
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace patedit {

class Disk {
 public:
  virtual ~Disk() = default;
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t size);
  virtual int rename(const char* from, const char* to);
  virtual int setxattr(int fd, const char* name, const void* value, size_t size);
  // renameat2 with RENAME_NOREPLACE, both names in the directory `dirFd`.
  virtual int renameNoReplace(int dirFd, const char* from, const char* to);
  virtual int fchmod(int fd, mode_t mode);
  virtual int fchown(int fd, uid_t owner, gid_t group);
};

// The directory part of `path`: "." for a bare name, "/" for a name in the root.
std::string directoryOf(const std::string& path);

// What an in-place save adds to the file's name for the copy of its old bytes; the
// copy is left behind only when a save was interrupted, or could not put them back.
inline constexpr const char* kBackupSuffix = ".patedit-backup";

// Saves `bytes` as the file `name`, following symbolic links (but not another user's
// in a shared directory: path_walk.h); false when it could not, and the file is then
// as it was.
//
// Only a regular file is written, and only one the user may open for writing. A new
// file, or one whose owner, group, mode and attributes a new file can be given, is
// replaced whole: a temporary file beside it is written, synced and renamed over it.
// A file that cannot be replaced without loss (more than one link, another owner or
// group, attributes that cannot be copied, a directory the user may not write, a
// mount point) is written in place: its old bytes are first copied to NAME plus
// kBackupSuffix where the directory allows (else kept in memory), then the new bytes
// written over the file and synced; on any failure the old bytes are written back.
//
// `why`, when given, gets the reason in words where errno alone would not say it (a
// file that must be written in place but may not be read, a backup already there,
// another save writing the same file); it is left empty otherwise.
bool replaceFile(Disk& disk, const char* name, const std::string& bytes, std::string* why = nullptr);

// Opens `name` for reading when it is a regular file (after links); null otherwise,
// without blocking on a pipe or opening a device.
std::FILE* openRegular(const char* name);

}  // namespace patedit
