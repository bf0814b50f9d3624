#pragma once
// The window's title: "patedit", or "patedit — NAME" once a pattern file has been
// loaded or saved, and for a few seconds a note (where a screenshot went) in its place.
// While the pattern differs from that file (or, before any, from the empty pattern) a
// '*' leads the name: "patedit — *NAME", "patedit — *". While an earlier run's unsaved
// pattern is kept, the title says so after it, and that Ctrl+R brings it back.
#include <string>

namespace patedit {

class WindowTitle {
 public:
  // The file last loaded or saved. A name is bytes: one that is not UTF-8 shows as
  // Shift-JIS, the editor's own encoding; a byte neither reads as a character, and a
  // control character, shows as \xNN.
  void setFile(const std::string& name, bool unsaved = false, bool kept = false) {
    file_ = shownName(name);
    unsaved_ = unsaved;
    kept_ = kept;
  }
  // A note shown instead of the file until clearNote.
  void setNote(const std::string& note) { note_ = note; }
  void clearNote() { note_.clear(); }
  bool hasNote() const { return !note_.empty(); }

  // The title as it now stands, UTF-8.
  std::string text() const;

 private:
  static std::string shownName(const std::string& name);

  std::string file_;
  bool unsaved_ = false;
  bool kept_ = false;  // an earlier run's unsaved pattern is kept: said after the name
  std::string note_;
};

}  // namespace patedit
