#pragma once
// The desktop's kept pattern: $XDG_STATE_HOME/patedit/unsaved.pat (by default
// ~/.local/state/patedit/unsaved.pat), written whole as every save is (a temporary file
// beside it, synced, renamed over it), in a folder only the user may enter.
#include <string>

#include "kept_store.h"
#include "preserving_write.h"

namespace patedit {

class KeptFile : public KeptStore {
 public:
  explicit KeptFile(std::string path) : path_(std::move(path)) {}

  // The file's path by the XDG rules from `stateHome` ($XDG_STATE_HOME, used only when
  // absolute) and `home` ($HOME); empty when neither gives one.
  static std::string pathFor(const char* stateHome, const char* home);

  std::optional<std::string> read() override;
  // Makes the folder first (0700) where it is missing. A failure is told on stderr,
  // with the path and why: the window is gone by then.
  bool keep(const std::string& bytes) override;
  void remove() override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  Disk disk_;
};

}  // namespace patedit
