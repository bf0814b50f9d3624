#pragma once
// The page's kept pattern: the unsaved pattern of a tab closed with changes not saved,
// in the origin's own storage, for the next visit's Ctrl+R. The browser gives a closing
// tab no time to wait, so the store is one that writes at once (localStorage,
// file_status.js). An editor that ends by Esc leaves its pattern to the page's "Start
// again with the pattern", and it is kept only should the tab close then.
#include "kept_store.h"

namespace patedit {

class PageKept : public KeptStore {
 public:
  std::optional<std::string> read() override;
  // Kept when the tab closes, unless another editor starts first.
  bool keep(const std::string& bytes) override;
  void remove() override;
  // Whether anything is kept, for the page's button and its Ctrl+R.
  static bool any();
};

}  // namespace patedit
