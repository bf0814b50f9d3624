#include "page_kept.h"

#include <emscripten.h>

namespace patedit {

// The length in bytes of what is kept, -1 for nothing; then its bytes into `to`, which
// holds that many and a zero (file_status.js).
EM_JS(int, pageKeptLength, (), {
  const kept = Module.pageFile.keptRead();
  return kept === null ? -1 : lengthBytesUTF8(kept);
});
EM_JS(void, pageKeptCopy, (char* to, int size),
      { stringToUTF8(Module.pageFile.keptRead() || "", to, size); });
EM_JS(void, pageKeepOnClose, (const char* bytes),
      { Module.pageFile.keepOnClose(UTF8ToString(bytes)); });
EM_JS(void, pageKeptRemove, (), { Module.pageFile.keptRemove(); });
EM_JS(int, pageKeptAny, (), { return Module.pageFile.keptRead() === null ? 0 : 1; });

std::optional<std::string> PageKept::read() {
  const int length = pageKeptLength();
  if (length < 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(length) + 1, '\0');
  pageKeptCopy(bytes.data(), length + 1);
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

bool PageKept::keep(const std::string& bytes) {
  pageKeepOnClose(bytes.c_str());
  return true;
}

void PageKept::remove() { pageKeptRemove(); }

bool PageKept::any() { return pageKeptAny() != 0; }

}  // namespace patedit
