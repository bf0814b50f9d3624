#pragma once
// What a file on disk is at a moment: which file (device and inode), how long, and when
// it was last written. A save compares it with the file as it was loaded or saved, so
// that another program's new version is not replaced unseen.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace patedit {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t writtenSeconds = 0;
  int64_t writtenNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The file `name` names (after links); nullopt when there is none.
std::optional<FileStamp> stampOf(const char* name);
// The file open as `file`.
std::optional<FileStamp> stampOf(std::FILE* file);

}  // namespace patedit
