#pragma once
// What a frontend shows of the pattern file beside the screen: the window in its title,
// the page beside its canvas.
#include <cstdint>
#include <string>
#include <utility>

namespace patedit {

// Mirror drawing: what every paint also paints, column c at 15 - c (left-right), row r
// at 15 - r (top-bottom), or both.
enum class Mirror : uint8_t { Off, LeftRight, TopBottom, Both };

// The drawing modes that are on, which the frontend names after the file.
struct DrawingModes {
  bool mark = false;  // a corner of a rectangle is marked
  bool wrap = false;  // tools go on across the edges, the pattern taken as its tile
  Mirror mirror = Mirror::Off;
  bool operator==(const DrawingModes&) const = default;
};

// The pattern file last loaded or saved, whether the pattern has changed since, and the
// drawing modes.
struct FileStatus {
  FileStatus() = default;
  FileStatus(std::string fileName, bool isUnsaved = false, const DrawingModes& on = {})
      : name(std::move(fileName)), unsaved(isUnsaved), modes(on) {}

  std::string name;  // as typed, UTF-8; empty before the first load or save
  bool unsaved = false;
  DrawingModes modes;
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
  // A load or save has since gone well: a failure's note still shown no longer holds.
  virtual void noteNoLongerHolds() {}
};

}  // namespace patedit
