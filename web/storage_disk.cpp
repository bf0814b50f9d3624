#include "storage_disk.h"

#include <emscripten.h>
#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>

namespace patedit {

// Resolves with 0 once IndexedDB holds the file `from` as `name` and `from` was renamed
// to it, or with -1 after IndexedDB refused or did not answer, `from` left where it is
// (page/storage.js).
EM_ASYNC_JS(int, pageStore, (const char* from, const char* name), {
  return await Module.storage.save(UTF8ToString(from), UTF8ToString(name));
});

int StorageDisk::rename(const char* from, const char* to) {
  const std::string target = to;
  char resolved[PATH_MAX];
  if (!::realpath(directoryOf(target).c_str(), resolved) || directory_ != resolved) {
    errno = EXDEV;
    return -1;
  }
  const std::string name = target.substr(target.rfind('/') + 1);
  if (pageStore(from, name.c_str()) != 0) {
    errno = EIO;
    return -1;
  }
  return 0;
}

}  // namespace patedit
