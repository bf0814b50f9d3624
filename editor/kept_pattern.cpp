/*
 * Writes a KeptPattern as lines of text and reads it back, both in one fixed order, so a change to
 * the layout has to be made in keptBytes and readKept alike. Reading moves a single view, rest,
 * from front to back: each take function checks one piece and cuts it off, and the first mismatch
 * ends the whole reading with nullopt.
 */
#include "kept_pattern.h"

#include <charconv>
#include <cstdint>

namespace patedit {

namespace {

// The leading line break ends the pattern's own line; takePattern leaves it unread for this
// comparison.
constexpr std::string_view kMark = "\npatedit unsaved 1\n";

// Reads the pattern file's text at the start of `rest` up to its line end.
bool takePattern(std::string_view& rest, Pattern& pattern) {
  const size_t end = rest.find('\n');
  if (end == std::string_view::npos) return false;
  const std::string text(rest.substr(0, end));
  PatternReader reader(fromBytes(text));
  if (readPattern(reader, pattern) != ReadResult::kRead) return false;
  // readPattern leaves fields it cannot read as they were, so a pattern cut short would still
  // count as read; writing it again shows the difference.
  if (writePattern(pattern) != text) return false;  // only what the writer writes
  rest.remove_prefix(end);
  return true;
}

// "WORD ": the word and the space after it.
bool takeWord(std::string_view& rest, std::string_view word) {
  // A rest shorter than the word already fails the first test, so the second substr cannot start
  // past the end and throw.
  if (rest.substr(0, word.size()) != word || rest.substr(word.size(), 1) != " ") return false;
  rest.remove_prefix(word.size() + 1);
  return true;
}

template <typename Number>
bool takeNumber(std::string_view& rest, Number& n, char after) {
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (error != std::errc() || end == rest.data() + rest.size() || *end != after) return false;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()) + 1);
  return true;
}

// "WORD LENGTH BYTES\n": the bytes of a name, any byte allowed.
bool takeName(std::string_view& rest, std::string_view word, std::string& name) {
  size_t length = 0;
  // For "file 5 a.pat\n" the length is 5 and rest[5] must be the line end. Testing the length
  // against rest.size() first keeps that index in range.
  if (!takeWord(rest, word) || !takeNumber(rest, length, ' ') || length >= rest.size() ||
      rest[length] != '\n')
    return false;
  name = std::string(rest.substr(0, length));
  rest.remove_prefix(length + 1);
  return true;
}

void putName(std::string& out, std::string_view word, const std::string& name) {
  out += std::string(word) + " " + std::to_string(name.size()) + " " + name + "\n";
}

}  // namespace

std::string keptBytes(const KeptPattern& kept) {
  std::string out = writePattern(kept.pattern);
  out += kMark;
  out += "saved " + writePattern(kept.saved) + "\n";
  putName(out, "file", kept.file);
  putName(out, "name", kept.name);
  if (kept.stamp) {
    const FileStamp& s = *kept.stamp;
    out += "stamp " + std::to_string(s.device) + " " + std::to_string(s.inode) + " " +
           std::to_string(s.size) + " " + std::to_string(s.writtenSeconds) + " " +
           std::to_string(s.writtenNanoseconds) + "\n";
  }
  return out;
}

std::optional<KeptPattern> readKept(std::string_view bytes) {
  KeptPattern kept;
  std::string_view rest = bytes;
  if (!takePattern(rest, kept.pattern) || rest.substr(0, kMark.size()) != kMark) return std::nullopt;
  rest.remove_prefix(kMark.size());
  if (!takeWord(rest, "saved") || !takePattern(rest, kept.saved) || rest.substr(0, 1) != "\n")
    return std::nullopt;
  rest.remove_prefix(1);
  if (!takeName(rest, "file", kept.file) || !takeName(rest, "name", kept.name)) return std::nullopt;
  // Bytes that end here carry no stamp; otherwise exactly one full stamp line must follow, with
  // nothing after it.
  if (!rest.empty()) {
    FileStamp s;
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!takeWord(rest, "stamp") || !takeNumber(rest, device, ' ') || !takeNumber(rest, inode, ' ') ||
        !takeNumber(rest, s.size, ' ') || !takeNumber(rest, s.writtenSeconds, ' ') ||
        !takeNumber(rest, s.writtenNanoseconds, '\n') || !rest.empty())
      return std::nullopt;
    s.device = static_cast<dev_t>(device);
    s.inode = static_cast<ino_t>(inode);
    kept.stamp = s;
  }
  return kept;
}

}  // namespace patedit
