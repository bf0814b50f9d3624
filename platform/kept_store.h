#pragma once
// Where a frontend keeps the pattern an editor ended with unsaved, for the next start
// to bring back: one place per frontend (the desktop's state folder, the page's
// storage), written by platform code only.
#include <optional>
#include <string>

namespace patedit {

class KeptStore {
 public:
  virtual ~KeptStore() = default;
  // The bytes kept; nullopt when none are.
  virtual std::optional<std::string> read() = 0;
  // Keeps `bytes` whole in place of what was kept before; false when it could not,
  // and whatever was kept before stays.
  virtual bool keep(const std::string& bytes) = 0;
  // Forgets what was kept.
  virtual void remove() = 0;
};

}  // namespace patedit
