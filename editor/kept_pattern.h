#pragma once
// The pattern an editor ended with while it had changes not saved, as its frontend keeps
// it for the next start (the desktop's state folder, the page's storage): pure code
// over bytes. The bytes begin as a pattern file does, so `patedit unsaved.pat` loads
// the pattern too; what the editor needs besides follows on lines after it.
#include <optional>
#include <string>
#include <string_view>

#include "file_stamp.h"
#include "pattern_file.h"

namespace patedit {

struct KeptPattern {
  Pattern pattern;   // as the editor ended with it
  Pattern saved;     // as it was last saved or loaded
  std::string file;  // the file last loaded or saved; empty for none
  std::string name;  // the name the name line's Ctrl+Z takes: the one being typed at
                     // the end, else the name used before
  std::optional<FileStamp> stamp;  // the file as that load or save left it on disk
  bool operator==(const KeptPattern&) const = default;
};

std::string keptBytes(const KeptPattern& kept);

// The kept pattern in `bytes`; nullopt when they are not what keptBytes writes.
std::optional<KeptPattern> readKept(std::string_view bytes);

}  // namespace patedit
