#include "fuzz_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "editor.h"
#include "graphics.h"
#include "grid_geometry.h"
#include "headless.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit::fuzz {

namespace {

// A pattern whose every field differs from its neighbours', so that a field the
// reader skipped or misplaced shows.
Pattern distinctPattern() {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(1000 + 16 * c + cc);
      p.placestyle[c][cc] = static_cast<int16_t>(-1000 - 16 * c - cc);
    }
  }
  return p;
}

// Hands out `bytes` at most `chunk` at a time and notes how the reader asks for them.
struct Feed {
  std::string_view bytes;
  size_t chunk;
  size_t pos = 0;
  bool ended = false;       // it returned 0, or handed out a Ctrl-Z
  bool askedAfterEnd = false;
  bool askedForNothing = false;

  PatternReader::Source source() {
    return [this](char* buffer, size_t size) -> size_t {
      if (ended) askedAfterEnd = true;
      if (size == 0) askedForNothing = true;
      const size_t n = std::min({size, chunk, bytes.size() - pos});
      std::memcpy(buffer, bytes.data() + pos, n);
      if (n == 0 || std::memchr(bytes.data() + pos, 26, n) != nullptr) ended = true;
      pos += n;
      return n;
    };
  }
};

struct Read {
  ReadResult result;
  Pattern pattern;
  std::string fault;  // how the reader misused its source, if it did
};

Read readWith(std::string_view bytes, size_t chunk, const Pattern& before) {
  Feed feed{bytes, chunk};
  PatternReader reader(feed.source());
  Read r{ReadResult::kRead, before, ""};
  r.result = readPattern(reader, r.pattern);
  if (feed.askedAfterEnd) r.fault = "the reader asked for bytes after the data had ended";
  if (feed.askedForNothing) r.fault = "the reader asked for 0 bytes";
  return r;
}

}  // namespace

std::string checkPatternBytes(std::string_view bytes) {
  const Pattern before = distinctPattern();
  const Read whole = readWith(bytes, bytes.size() + 1, before);
  if (!whole.fault.empty()) return whole.fault + " (read whole)";
  const Read bytewise = readWith(bytes, 1, before);
  if (!bytewise.fault.empty()) return bytewise.fault + " (read a byte at a time)";
  if (whole.result != bytewise.result || whole.pattern != bytewise.pattern)
    return "reading the bytes whole and one at a time gave different patterns";
  if (whole.result == ReadResult::kRefused && whole.pattern != before)
    return "a refused file changed the pattern";

  const std::string written = writePattern(whole.pattern);
  const Read back = readWith(written, written.size() + 1, Pattern{});
  if (!back.fault.empty()) return back.fault + " (reading back the written file)";
  if (back.result != ReadResult::kRead) return "the written file was refused";
  if (back.pattern != whole.pattern) return "the written file read back to another pattern";
  return "";
}

std::vector<Key> fuzzKeysOf(std::string_view bytes) {
  // Beyond ASCII: kana, a kanji, a half-width kana, the yen sign and the ideographic
  // space, which the screen can show, and two characters the name line refuses.
  constexpr char32_t kBeyondAscii[8] = {U'\u30d1', U'\u6f22', U'\uff71', U'\u00a5',
                                        U'\u3000', U'\u30fc', U'\u00e9', U'\U0001f600'};
  std::vector<Key> keys;
  keys.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    Key key{b, U'\0'};
    if (b == '/') {
      key.ch = U'_';  // a slash would let a name leave the scratch directory
    } else if (b >= 0x20 && b < 0x7F) {
      key.ch = b;
    } else if (b >= 0x80) {
      key.ch = kBeyondAscii[b & 7U];
    }
    keys.push_back(key);
  }
  return keys;
}

namespace {

// A fresh directory that is the current one while this lives. Names without a slash
// can then reach nothing else: "." and ".." are directories, which neither a save
// nor a load accepts.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "patedit-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0 || ::chdir(path_.c_str()) != 0) {
      if (previous_ >= 0) ::close(previous_);
      std::filesystem::remove(path_);
      throw std::runtime_error("cannot enter the scratch directory");
    }
  }
  ~ScratchDirectory() {
    (void)!::fchdir(previous_);
    ::close(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::string path_;
  int previous_ = -1;
};

std::string cellName(int col, int row) {
  return "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

// The grid half of stateFault. Its rows of every style and colour are made once, as
// the check runs after every key.
class GridCheck {
 public:
  GridCheck() {
    // Every cell's interior starts at x = 1 mod 8, so a row depends only on style,
    // colour and y mod 8.
    static_assert(kGridLeft % 8 == 0 && kCellSize % 8 == 0);
    for (size_t style = 0; style < 12; ++style) {
      for (size_t colour = 0; colour < 16; ++colour) {
        for (size_t phase = 0; phase < 8; ++phase) {
          const unsigned bits = kFillPatterns[style][phase];
          for (size_t i = 0; i < kWidth; ++i) {
            const bool set = ((bits >> (7 - (1 + i) % 8)) & 1U) != 0;
            rows_[style][colour][phase][i] = set ? static_cast<uint8_t>(colour) : 0;
          }
        }
      }
    }
    std::memset(wholeRow_.data(), 0xFF, kWidth);
    std::memset(besideArrow_.data(), 0xFF, kBesideArrow);
  }

  std::string operator()(const Editor& e, const Graphics& g) const {
    // Screen row by screen row, for the cache: the cells of a grid row side by side.
    for (int row = 0; row < 16; ++row) {
      const Rows* expected[16];
      for (int col = 0; col < 16; ++col) {
        const int style = e.pattern.placestyle[col][row];
        expected[col] = style < 0 || style > 11
                            ? nullptr
                            : &rows_[static_cast<size_t>(style)][static_cast<size_t>(e.pattern.place[col][row] & 15)];
      }
      const int top = cellInterior(0, row).top;
      for (int y = top; y < top + static_cast<int>(kWidth); ++y) {
        const uint8_t* line = g.pixels() + y * kScreenWidth;
        for (int col = 0; col < 16; ++col) {
          if (expected[col] == nullptr) continue;
          const int left = cellInterior(col, 0).left;
          const uint8_t* want = (*expected[col])[static_cast<size_t>(y & 7)].data();
          const bool arrow = col == e.sx && row == e.sy && y >= arrowAt(col, row).y;
          if (!differs(line + left, want, arrow ? besideArrow_.data() : wholeRow_.data())) continue;
          size_t i = 0;
          while ((line[left + static_cast<int>(i)] & 15) == want[i]) ++i;
          return cellName(col, row) + " (colour " + std::to_string(e.pattern.place[col][row]) +
                 ", style " + std::to_string(e.pattern.placestyle[col][row]) + ") shows colour " +
                 std::to_string(line[left + static_cast<int>(i)] & 15) + " at (" +
                 std::to_string(left + static_cast<int>(i)) + ", " + std::to_string(y) +
                 "), not " + std::to_string(want[i]);
        }
      }
    }
    return "";
  }

 private:
  // A cell's interior, in both directions, and the part of its rows left of the arrow.
  static constexpr size_t kWidth = kCellSize - 1;
  static constexpr size_t kBesideArrow = kArrowDx - 1;
  static constexpr size_t kPadded = 24;      // a row as three words, the last byte masked

  static uint64_t word(const uint8_t* p) {
    uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  // Whether the low 4 bits of any pixel under `mask` differ from `want`. Whole words,
  // because this runs over the grid after every key; the 24th byte of a row is the
  // grid line, which the mask leaves out.
  static bool differs(const uint8_t* have, const uint8_t* want, const uint8_t* mask) {
    constexpr uint64_t kLow4 = 0x0F0F0F0F0F0F0F0FULL;
    uint64_t d = 0;
    for (size_t i = 0; i < kPadded; i += 8)
      d |= ((word(have + i) & kLow4) ^ word(want + i)) & word(mask + i);
    return d != 0;
  }

  using Rows = std::array<std::array<uint8_t, kPadded>, 8>;  // by y mod 8
  std::array<std::array<Rows, 16>, 12> rows_{};
  std::array<uint8_t, kPadded> wholeRow_{};
  std::array<uint8_t, kPadded> besideArrow_{};
};

std::string stateFault(const Editor& e, const Graphics& g, const GridCheck& gridShowsPattern) {
  const auto inGrid = [](int v) { return v >= 0 && v <= 15; };
  if (!inGrid(e.sx) || !inGrid(e.sy))
    return "the cursor is at " + cellName(e.sx, e.sy) + ", outside the grid";
  if (!inGrid(e.sxx) || !inGrid(e.syy))
    return "the cell the arrow left is " + cellName(e.sxx, e.syy) + ", outside the grid";
  if (e.allfill != 0) return "repaint mode is on while waiting for a key";
  if (e.fp != nullptr) return "a pattern file is open while waiting for a key";
  return gridShowsPattern(e, g);
}

}  // namespace

std::string stateFault(const Editor& editor, const Graphics& graphics) {
  return stateFault(editor, graphics, GridCheck());
}

std::string checkKeyStream(std::string_view bytes) {
  const ScratchDirectory scratch;
  std::vector<Key> keys = fuzzKeysOf(bytes);
  const int keyCount = static_cast<int>(keys.size());
  Headless display(std::move(keys));
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  const GridCheck gridShowsPattern;
  std::string failure;
  display.onWait = [&](const Graphics& g, const TextLayer&) {
    failure = stateFault(editor, g, gridShowsPattern);
    if (!failure.empty()) {
      failure = "at wait " + std::to_string(display.waits()) + ": " + failure;
      throw InputEnded();  // stop the run here: the editor then ends as on Esc
    }
    // The keys are used up: end the input as the headless screen would, without its
    // snapshot of the whole screen, which would cost more than the run.
    if (display.waits() > keyCount) throw InputEnded();
  };
  const int status = editor.main();
  if (!failure.empty()) return failure;
  if (status != 0) return "the editor ended with status " + std::to_string(status);
  if (editor.fp != nullptr) return "a pattern file is still open at the end";
  return "";
}

}  // namespace patedit::fuzz
