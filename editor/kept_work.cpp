// Nothing unsaved is lost: the pattern the editor ends with unsaved goes to its
// frontend's store, and the next run's Ctrl+R brings it back as one step.
#include <cstring>

#include "editor.h"
#include "kept_pattern.h"
#include "texts.h"

namespace patedit {

std::optional<std::string> Editor::unsavedBytes(bool evenIfSaved) const {
  if (pattern == saved && !evenIfSaved) return std::nullopt;
  KeptPattern k{pattern, saved, fileShown.name, filename, std::nullopt};
  if (!con.lineTyped().empty()) k.name = con.lineTyped();
  if (onDisk && onDisk->name == fileShown.name) k.stamp = onDisk->stamp;
  return keptBytes(k);
}

void Editor::keepUnsaved() {
  if (!kept) return;
  // An end with nothing unsaved keeps nothing, and leaves what an earlier run kept.
  if (const std::optional<std::string> bytes = unsavedBytes()) kept->keep(*bytes);
}

// At the start: the title says when an earlier run's pattern is kept.
void Editor::tellKept() {
  if (!kept) return;
  const std::optional<std::string> bytes = kept->read();
  if (!bytes || !readKept(*bytes)) return;
  fileShown.kept = true;
  fileStatus.showFileStatus(fileShown);
}

// The kept pattern, drawn as a load draws it, with its file's name and the unsaved
// mark; the main loop makes it one step of the history. The kept copy then goes.
void Editor::bringBack() {
  if (!kept) return;
  const std::optional<std::string> bytes = kept->read();
  const std::optional<KeptPattern> k = bytes ? readKept(*bytes) : std::nullopt;
  if (!k) {
    fileStatus.showNote(bytes ? texts::kKeptDamaged : texts::kNothingKept);
    return;
  }
  take(k->pattern);
  saved = k->saved;
  if (k->name.size() < sizeof filename) std::memcpy(filename, k->name.c_str(), k->name.size() + 1);
  onDisk.reset();
  if (k->stamp) onDisk = FileOnDisk{k->file, *k->stamp, true};
  fileShown = {k->file, pattern != saved, modes()};
  fileStatus.showFileStatus(fileShown);
  kept->remove();
}

}  // namespace patedit
