#pragma once
// What a frontend shows of the pattern file beside the screen: the window in its title,
// the page beside its canvas.
#include <string>

namespace patedit {

// The pattern file last loaded or saved, and whether the pattern has changed since.
struct FileStatus {
  std::string name;  // as typed, UTF-8; empty before the first load or save
  bool unsaved = false;
  // An earlier run's unsaved pattern is kept, and Ctrl+R brings it back.
  bool kept = false;
  bool operator==(const FileStatus&) const = default;
};

// Where the editor tells its frontend the file status, each time it changes.
class FileStatusView {
 public:
  virtual ~FileStatusView() = default;
  virtual void showFileStatus(const FileStatus& status) = 0;
  // Why a file command failed, in words, beside the screen's own message (the window
  // in its title for a few seconds, the page beside its list).
  virtual void showNote(const std::string& note) { (void)note; }
};

}  // namespace patedit
