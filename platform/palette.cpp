/*
 * Turns the text of a palette file into 16 colours and writes 16 colours back as GIMP text.
 * Reading a file by name goes through an open descriptor into a string of bounded size, which the
 * text parser then splits into lines and checks one at a time. The parser fills a local palette
 * and hands it over only after the last check, so on failure the caller's colours stay as they
 * were. Errors gain the line number in the parser and the path in the loader.
 */
#include "palette.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "utf8.h"

namespace patedit {

const std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Palette defaultPalette() {
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = rgbOf(kPalette[i]);
  return palette;
}

namespace {

constexpr std::string_view kGimpHeader = "GIMP Palette";
constexpr std::string_view kPc98Header = "PC-98 Palette";

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f'; }

// Only the end drops '\r', so files with CRLF line endings read the same as those with LF.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next word of `s`, taken off its front.
std::string_view nextWord(std::string_view& s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  // When only blanks are left, the word is empty and so is `s`; the parser takes that as a missing
  // channel.
  size_t n = 0;
  while (n < s.size() && !isBlank(s[n])) ++n;
  const std::string_view word = s.substr(0, n);
  s.remove_prefix(n);
  return word;
}

// A line for a message: at most 40 bytes of it, quoted, with control characters (a
// NUL among them, which would end the message) as \xNN.
std::string quoted(std::string_view line) {
  std::string out = "'";
  for (const char ch : line.substr(0, 40)) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test below as
    // a control character; as unsigned it goes out unchanged.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      appendEscapedByte(out, b);
    } else {
      out += ch;
    }
  }
  return out + (line.size() > 40 ? "...'" : "'");
}

std::string lineError(size_t number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

bool startsAsPalette(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  return head.starts_with(kGimpHeader) || head.starts_with(kPc98Header);
}

// The longer header has 13 bytes, and 3 + 13 is exactly 16.
static_assert(3 + std::max(kGimpHeader.size(), kPc98Header.size()) <= kPaletteHeadBytes,
              "a byte-order mark and either header fit in the bytes looked at");

bool parsePalette(std::string_view text, Palette& palette, std::string& error, std::string& note) {
  note.clear();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  std::vector<std::string_view> lines;
  // The `<=` lets an empty text still give one empty line, so lines[0] below exists. "a\n" gives
  // "a" and "", the second of which is dropped after the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The line break that ends the last line starts no line of its own.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  const std::string_view header = trimmed(lines[0]);
  // The whole trimmed first line has to match, a stricter test than the prefix startsAsPalette
  // looks for.
  if (header != kGimpHeader && header != kPc98Header) {
    error = lineError(1, "not a palette file: it must begin with \"GIMP Palette\" or \"PC-98 Palette\"");
    return false;
  }
  const bool pc98 = header == kPc98Header;
  const int most = pc98 ? 15 : 255;
  // A short palette colours the first numbers; the rest keep the editor's own colours.
  Palette read = defaultPalette();
  size_t colours = 0;
  int channels = 3;  // GIMP writes a fourth, alpha, after "Channels: RGBA"
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t number = i + 1;
    const std::string_view line = trimmed(lines[i]);
    if (line.empty() || line.front() == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) {
      continue;
    }
    if (line.starts_with("Channels:")) {
      const std::string_view value = trimmed(line.substr(9));
      if (value != "RGB" && value != "RGBA") {
        error = lineError(number, "Channels must be RGB or RGBA, found " + quoted(line));
        return false;
      }
      // Holds for the colour lines after this one; those before it were read with three channels.
      channels = value == "RGB" ? 3 : 4;
      continue;
    }
    std::string_view rest = line;
    int channel[4] = {};
    // Only the first 3 or 4 words are read, so whatever follows them, such as a colour's name, is
    // never checked. Alpha has to be a valid number in range although it isn't stored.
    for (int c = 0; c < channels; ++c) {
      int& value = channel[c];
      const std::string_view word = nextWord(rest);
      const char* end = word.data() + word.size();
      const auto [ptr, ec] = std::from_chars(word.data(), end, value);
      // `ptr != end` refuses a word like "12a", of which from_chars would take just the 12. A
      // number too large for int fails here through `ec`, while "-1" parses and is caught by the
      // range check below.
      if (word.empty() || ec != std::errc() || ptr != end) {
        error = lineError(number, std::string(channels == 3 ? "expected red, green and blue"
                                                            : "expected red, green, blue and alpha") +
                                      " from 0 to " + std::to_string(most) + ", found " + quoted(line));
        return false;
      }
      if (value < 0 || value > most) {
        error = lineError(number, std::string(word) + " is not a channel value from 0 to " +
                                      std::to_string(most));
        return false;
      }
    }
    // Lines past the sixteenth are still checked and counted, so a bad one fails the file and the
    // note can give their number.
    if (colours < read.size()) {
      const int scale = pc98 ? 17 : 1;  // 4 bits a channel to 8: 0xA is 0xAA
      read[colours] = {static_cast<uint8_t>(channel[0] * scale), static_cast<uint8_t>(channel[1] * scale),
                       static_cast<uint8_t>(channel[2] * scale)};
    }
    ++colours;
  }
  if (colours < kFewestPaletteColours) {
    error = lineError(lines.size(), "the palette ends after " + std::to_string(colours) +
                                        (colours == 1 ? " colour" : " colours") + ": it must have at least " +
                                        std::to_string(kFewestPaletteColours));
    return false;
  }
  if (colours < read.size()) {
    // With 15 colours only number 15 is left, hence the singular; 8 colours give "8-15".
    const std::string numbers = colours + 1 == read.size()
                                    ? "colour number 15 keeps the editor's own colour"
                                    : "colour numbers " + std::to_string(colours) + "-15 keep the editor's own colours";
    note = "the palette has " + std::to_string(colours) + " colours: " + numbers;
  }
  if (colours > read.size()) {
    const size_t left = colours - read.size();
    note = "the first 16 colours taken, " + std::to_string(left) + (left == 1 ? " colour" : " colours") +
           " after them left out";
  }
  palette = read;
  return true;
}

bool loadPalette(const std::string& path, Palette& palette, std::string& error, std::string& note) {
  // O_NONBLOCK: naming a pipe must not wait for a writer; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  std::string text;
  // The status is taken from the open descriptor, so it describes the very file that is read
  // below. If this fails, the read loop is skipped and errno still holds the reason.
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    ::close(fd);
    return false;
  }
  char buffer[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
    // Tested after each block, so a file of exactly the limit passes and `text` never exceeds it
    // by more than one buffer.
    if (text.size() > kMaxPaletteFile) {
      error = path + ": larger than " + std::to_string(kMaxPaletteFile) + " bytes: not a palette file";
      ::close(fd);
      return false;
    }
  }
  // Saved first because close may change errno.
  const int readError = errno;
  ::close(fd);
  if (!ok) {
    error = path + ": " + std::strerror(readError);
    return false;
  }
  // On failures before this call `note` keeps what the caller had in it; parsePalette is what
  // clears it.
  if (!parsePalette(text, palette, error, note)) {
    error = path + ": " + error;
    return false;
  }
  if (!note.empty()) note = path + ": " + note;
  return true;
}

// The result reads back through parsePalette as the same 16 colours: the tab ends the blue value,
// and the words after it are ignored.
std::string gimpPalette(const Palette& palette, std::string_view name) {
  std::string out = std::string(kGimpHeader) + "\nName: " + std::string(name) + "\nColumns: 4\n#\n";
  for (size_t i = 0; i < palette.size(); ++i) {
    // The longest line, with three-digit channels and a two-digit number, takes 22 characters, so
    // nothing is cut and `n` is the length actually written.
    char line[48];
    const int n = std::snprintf(line, sizeof line, "%3d %3d %3d\tcolour %zu\n", palette[i].r,
                                palette[i].g, palette[i].b, i);
    out.append(line, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace patedit
