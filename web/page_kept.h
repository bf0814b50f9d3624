#pragma once
// The page's kept pattern: the unsaved pattern of a tab closed (or an editor ended)
// with changes not saved, in the origin's own storage, for the next visit's Ctrl+R.
// The browser gives a closing tab no time to wait, so the store is one that writes at
// once (localStorage, file_status.js).
#include "kept_store.h"

namespace patedit {

class PageKept : public KeptStore {
 public:
  std::optional<std::string> read() override;
  bool keep(const std::string& bytes) override;
  void remove() override;
  // Whether anything is kept, for the page's button and its Ctrl+R.
  static bool any();
};

}  // namespace patedit
