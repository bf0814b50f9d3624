#include "storage_disk.h"

#include <emscripten.h>
#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>

namespace patedit {

// Resolves with 0 once IndexedDB holds the storage as it stands, or with -1 after it
// refused and the storage was read back from it (page/page.js).
EM_ASYNC_JS(int, pagePersist, (), { return await Module.page.persist(); });

int StorageDisk::rename(const char* from, const char* to) {
  char resolved[PATH_MAX];
  if (!::realpath(directoryOf(to).c_str(), resolved) || directory_ != resolved) {
    errno = EXDEV;
    return -1;
  }
  if (Disk::rename(from, to) != 0) return -1;
  if (pagePersist() != 0) {
    errno = EIO;
    return -1;
  }
  return 0;
}

}  // namespace patedit
