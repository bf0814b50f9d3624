#pragma once
// Saving into the page's storage: the editor's disk calls over emscripten's file system,
// with every save made lasting in the browser's IndexedDB before it counts as done.
#include <string>

#include "disk.h"

namespace patedit {

class StorageDisk : public Disk {
 public:
  // `directory`: the absolute path where the storage is mounted.
  explicit StorageDisk(std::string directory) : directory_(std::move(directory)) {}

  // Renames only into the storage directory (a name like ../x would save where no
  // reload finds it), then writes the storage through to IndexedDB. When IndexedDB
  // refuses, the storage is put back as IndexedDB holds it, the old file included, and
  // the rename fails with EIO, so the editor shows SAVE ERROR.
  int rename(const char* from, const char* to) override;

 private:
  std::string directory_;
};

}  // namespace patedit
