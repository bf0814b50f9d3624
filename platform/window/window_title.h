#pragma once
// The window's title: "patedit", or "patedit — NAME" once a pattern file has been
// loaded or saved, and for a few seconds a note (where a screenshot went) in its place.
// While the pattern differs from that file (or, before any, from the empty pattern) a
// '*' leads the name: "patedit — *NAME", "patedit — *". The drawing modes that are on
// follow in brackets: "patedit — NAME (mark, wrap, mirror left-right)", "patedit (wrap)".
// While an earlier run's unsaved pattern is kept, the title says so last, and that
// Ctrl+R brings it back.
#include <string>

#include "file_status.h"

namespace patedit {

class WindowTitle {
 public:
  // The file last loaded or saved. A name is bytes: one that is not UTF-8 shows as
  // Shift-JIS, the editor's own encoding; a byte neither reads as a character, and a
  // control character, shows as \xNN.
  void setFile(const std::string& name, bool unsaved = false, const DrawingModes& modes = {}) {
    file_ = shownName(name);
    unsaved_ = unsaved;
    modes_ = modes;
  }
  // Whether an earlier run's unsaved pattern is kept.
  void setKept(bool kept) { kept_ = kept; }
  // A note shown instead of the file until clearNote.
  void setNote(const std::string& note) { note_ = note; }
  void clearNote() { note_.clear(); }
  bool hasNote() const { return !note_.empty(); }

  // The title as it now stands, UTF-8.
  std::string text() const;
  // What the title says of the modes: " (mark, wrap, mirror left-right)", "" for none.
  static std::string modesText(const DrawingModes& modes);

 private:
  static std::string shownName(const std::string& name);

  std::string file_;
  bool unsaved_ = false;
  DrawingModes modes_;
  bool kept_ = false;  // an earlier run's unsaved pattern is kept: said after the name
  std::string note_;
};

}  // namespace patedit
