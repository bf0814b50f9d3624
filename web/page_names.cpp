// The names the page's storage takes: those the editor's file-name line could have
// typed. A name copied in or text typed into the name line with characters the editor
// cannot store is refused in words that name them, never changed behind the user's back.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "editor.h"
#include "page_files.h"
#include "utf8.h"

namespace {

// The longest name the editor's file-name line takes, in bytes of UTF-8.
constexpr size_t kMaxNameBytes = patedit::Editor::kNameLine - 1;

// The characters of the UTF-8 text `bytes`, a NUL among them; false when it is not
// valid UTF-8.
bool charsOf(std::string_view bytes, std::vector<char32_t>& chars) {
  size_t at = 0;
  while (at <= bytes.size()) {
    const size_t nul = std::min(bytes.find('\0', at), bytes.size());
    const std::string piece(bytes.substr(at, nul - at));
    const std::vector<char32_t> decoded = patedit::decodeUtf8(piece.c_str());
    std::string again;
    for (const char32_t ch : decoded) patedit::appendUtf8(again, ch);
    if (again != piece) return false;
    chars.insert(chars.end(), decoded.begin(), decoded.end());
    if (nul == bytes.size()) break;
    chars.push_back(0);
    at = nul + 1;
  }
  return true;
}

// Whether `ch` shows nothing of its own: a control, a mark of direction or joining, a
// space of no width, a variation selector, a tag.
bool invisible(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0xAD || (ch >= 0x200B && ch <= 0x200F) ||
         (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x206F) || ch == 0xFEFF ||
         (ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0xE0000 && ch <= 0xE0FFF);
}

// The characters of `chars` that the name line does not take, each once, in words:
// "😀 (U+1F600)", or only "U+200F" for one that shows nothing; empty when there are none.
std::string unstorable(const std::vector<char32_t>& chars) {
  std::vector<char32_t> seen;
  std::string out;
  for (const char32_t ch : chars) {
    if (patedit::lineTakes(ch) || std::find(seen.begin(), seen.end(), ch) != seen.end()) continue;
    seen.push_back(ch);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    if (!out.empty()) out += ", ";
    if (invisible(ch)) {
      out += code;
    } else {
      patedit::appendUtf8(out, ch);
      out += std::string(" (") + code + ")";
    }
  }
  return out;
}

}  // namespace

extern "C" {

// Why a file may not be copied into the storage under the name of `size` bytes at
// `name` (a NUL may be among them), the end of a sentence after "its name", from
// malloc; null when it may: a stored name must be one the editor's file-name line can
// take.
EMSCRIPTEN_KEEPALIVE char* patedit_name_refusal(const char* name, int size) {
  const std::string_view n(name, static_cast<size_t>(size));
  if (n.empty() || n == "." || n == "..") return patedit::mallocCopy("is not a file name");
  if (n.size() > kMaxNameBytes) {
    return patedit::mallocCopy("is longer than the editor's " + std::to_string(kMaxNameBytes) +
                               " bytes (it has " + std::to_string(n.size()) + ")");
  }
  std::vector<char32_t> chars;
  if (!charsOf(n, chars)) return patedit::mallocCopy("is not valid UTF-8");
  if (std::find(chars.begin(), chars.end(), U'/') != chars.end())
    return patedit::mallocCopy("has a slash, which the storage has no folders for");
  const std::string refused = unstorable(chars);
  if (!refused.empty()) return patedit::mallocCopy("has characters the editor cannot store in a name: " + refused);
  return nullptr;
}

// Why the text of `size` bytes at `text` that an input method, a soft keyboard or a
// paste committed to the name line is not taken whole, from malloc (the end of a
// sentence); null when every character of it goes to the line.
EMSCRIPTEN_KEEPALIVE char* patedit_typed_refusal(const char* text, int size) {
  const std::string_view t(text, static_cast<size_t>(size));
  std::vector<char32_t> chars;
  if (!charsOf(t, chars)) return patedit::mallocCopy("it is not valid UTF-8");
  const std::string refused = unstorable(chars);
  if (!refused.empty()) return patedit::mallocCopy("the editor cannot store " + refused + " in a name");
  if (t.size() > kMaxNameBytes) {
    return patedit::mallocCopy("it is " + std::to_string(t.size()) + " bytes long, and a name holds " +
                               std::to_string(kMaxNameBytes));
  }
  return nullptr;
}

}  // extern "C"
