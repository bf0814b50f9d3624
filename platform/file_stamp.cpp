/*
 * Reads a file's identity, size and write time through stat, by name or from an open stream, any
 * failure giving nullopt.
 */
#include "file_stamp.h"

#include <sys/stat.h>

namespace patedit {

namespace {

FileStamp stampFrom(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileStamp> stampOf(const char* name) {
  struct stat st {};
  if (::stat(name, &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<FileStamp> stampOf(std::FILE* file) {
  struct stat st {};
  // Bytes still in the stream's buffer are not in this size, so flush before stamping a file just
  // written.
  if (!file || ::fstat(fileno(file), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

}  // namespace patedit
