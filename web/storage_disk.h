#pragma once
// Saving into the page's storage: the editor's disk calls over emscripten's file system,
// with every saved file stored in the browser's IndexedDB before the save counts as done.
#include <string>

#include "preserving_write.h"

namespace patedit {

class StorageDisk : public Disk {
 public:
  // `directory`: the absolute path of the stored files in emscripten's file system.
  explicit StorageDisk(std::string directory) : directory_(std::move(directory)) {}

  // Renames only into the storage directory (a name like ../x would save where no
  // reload finds it). The file `from` is first stored in IndexedDB under the name, in a
  // transaction of its own, and renamed only once IndexedDB holds it. When IndexedDB
  // refuses or does not answer, nothing is renamed and the rename fails with EIO, so
  // the editor shows SAVE ERROR and the old file stays as it was.
  int rename(const char* from, const char* to) override;

 private:
  std::string directory_;
};

}  // namespace patedit
