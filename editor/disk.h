#pragma once
// The file-system calls behind saving and loading. Saving replaces a file atomically;
// tests put a Disk that fails on purpose in place of the real one.
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace patedit {

class Disk {
 public:
  virtual ~Disk() = default;
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int rename(const char* from, const char* to);
};

// Writes `bytes` to a new temporary file beside `name`, syncs it and renames it over
// `name`, so the old file stays whole until the new one is complete. A symbolic link
// is followed; an existing file keeps its permission bits. Anything but a regular
// file, or a missing one, is never replaced. False when the file could not be
// written; the old file is then untouched and no temporary file is left.
bool replaceFile(Disk& disk, const char* name, const std::string& bytes);

// Opens `name` for reading when it is a regular file (after links); null otherwise,
// without blocking on a pipe or opening a device.
std::FILE* openRegular(const char* name);

}  // namespace patedit
