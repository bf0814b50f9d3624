// Nothing unsaved is lost: the kept pattern's bytes, the desktop's file for them, and
// the editor keeping its unsaved pattern at its end and bringing one back with Ctrl+R.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "kept_file.h"
#include "kept_pattern.h"
#include "key_codes.h"
#include "scratch_test.h"
#include "screen.h"
#include "test_files.h"
#include "texts.h"

namespace patedit::test {
namespace {

Pattern patternWith(int16_t colour, int16_t style) {
  Pattern p;
  p.place[0][0] = colour;
  p.placestyle[0][0] = style;
  p.place[15][15] = static_cast<int16_t>(-colour);
  return p;
}

TEST(KeptPattern, BytesReadBackAsTheyWereAndLoadAsAPatternFile) {
  const FileStamp stamp{2049, 123456789, 513, 1767225600, 999999999};
  const struct {
    const char* what;
    KeptPattern kept;
  } cases[] = {
      {"nothing named", {patternWith(4, 1), Pattern{}, "", "", std::nullopt}},
      {"a file and its stamp", {patternWith(4, 1), patternWith(2, 3), "tiles.pat", "tiles.pat", stamp}},
      {"a name half typed", {patternWith(15, 12), Pattern{}, "a.pat", "ab", std::nullopt}},
      {"names of any bytes",
       {patternWith(1, 1), Pattern{}, "x\ny 3 \n", std::string("\x82\xa0\xff\0z", 5), std::nullopt}},
      {"the widest numbers", {patternWith(-32768, 32767), patternWith(32767, -1), "w", "w", stamp}},
      {"a path as long as the system takes",
       {patternWith(3, 3), Pattern{}, "/" + std::string(PATH_MAX - 2, 'p'), "q", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = keptBytes(c.kept);
    EXPECT_EQ(readKept(bytes), c.kept);
    Pattern loaded;
    PatternReader reader(fromBytes(bytes));
    ASSERT_EQ(readPattern(reader, loaded), ReadResult::kRead);
    EXPECT_EQ(loaded, c.kept.pattern) << "patedit unsaved.pat loads the pattern";
    // Cut anywhere, or with a byte more, it is no kept pattern.
    for (size_t n = 0; n < bytes.size(); n += 7) EXPECT_EQ(readKept(bytes.substr(0, n)), std::nullopt) << n;
    EXPECT_EQ(readKept(bytes + " "), std::nullopt);
  }
  EXPECT_EQ(readKept(writePattern(patternWith(4, 1))), std::nullopt) << "a plain pattern file";
  EXPECT_EQ(readKept(""), std::nullopt);
}

// The XDG state folder: $XDG_STATE_HOME when absolute, else ~/.local/state.
TEST(KeptFile, PathByTheXdgRules) {
  EXPECT_EQ(KeptFile::pathFor("/s", "/h"), "/s/patedit/unsaved.pat");
  EXPECT_EQ(KeptFile::pathFor(nullptr, "/h"), "/h/.local/state/patedit/unsaved.pat");
  EXPECT_EQ(KeptFile::pathFor("", "/h"), "/h/.local/state/patedit/unsaved.pat");
  EXPECT_EQ(KeptFile::pathFor("relative", "/h"), "/h/.local/state/patedit/unsaved.pat");
  EXPECT_EQ(KeptFile::pathFor(nullptr, nullptr), "");
  EXPECT_EQ(KeptFile::pathFor(nullptr, "relative"), "");
}

class KeptFileOnDisk : public ScratchTest {};

TEST_F(KeptFileOnDisk, WrittenWholeInAFolderOnlyTheUserEnters) {
  KeptFile file(KeptFile::pathFor(path("state").c_str(), nullptr));
  EXPECT_EQ(file.read(), std::nullopt);
  ASSERT_TRUE(file.keep("first"));
  ASSERT_TRUE(file.keep("second"));
  EXPECT_EQ(file.read(), "second");
  struct stat st {};
  ASSERT_EQ(::stat(path("state/patedit").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(listDirectory(path("state/patedit")), std::vector<std::string>{"unsaved.pat"});
  file.remove();
  EXPECT_EQ(file.read(), std::nullopt);
  // A folder that cannot be made: nothing kept, and the caller told.
  ASSERT_TRUE(writeFile(path("plain"), "a file, not a folder"));
  KeptFile blocked(KeptFile::pathFor(path("plain").c_str(), nullptr));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(blocked.keep("x"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(path("plain")), std::string::npos);
}

// A store in memory, as the desktop's file or the page's storage hold it.
class MemoryStore : public KeptStore {
 public:
  std::optional<std::string> read() override { return bytes; }
  bool keep(const std::string& b) override {
    bytes = b;
    ++keeps;
    return true;
  }
  void remove() override { bytes.reset(); }
  std::optional<std::string> bytes;
  int keeps = 0;
};

// A headless screen that keeps every file status it is told.
class StatusDisplay : public Headless {
 public:
  using Headless::Headless;
  void showFileStatus(const FileStatus& status) override { told.push_back(status); }
  std::vector<FileStatus> told;
};

const Key kCtrlR{18, 0, Addition::BringBack};
const Key kUndo{keys::kCtrlZ, 0, Addition::Undo};

std::vector<Key> script(const std::string& typed, std::vector<Key> then = {}) {
  std::vector<Key> k = Headless::keysOf(typed);
  k.insert(k.end(), then.begin(), then.end());
  return k;
}

struct KeptRun {
  KeptRun(std::vector<Key> keys, MemoryStore& store, const std::string& start = "")
      : display(std::move(keys)), screen(display), editor(screen, disk) {
    editor.keepUnsavedIn(store);
    if (!start.empty()) editor.loadAfterStart(start.c_str());
    status = editor.main();
  }
  StatusDisplay display;
  Screen screen;
  Disk disk;
  Editor editor;
  int status = 0;
};

class KeptWork : public ScratchTest {};

// Esc ends at once, as ever; the window closed (the script used up) ends the same way,
// at the main loop, in a prompt or with a name half typed.
TEST_F(KeptWork, EveryEndWithUnsavedChangesKeepsThePattern) {
  const std::string a = path("a.pat");
  ASSERT_TRUE(writeFile(a, "16 2 3 "));
  const struct {
    const char* what;
    std::string typed;
    std::string name;  // what the name line's Ctrl+Z takes after Ctrl+R
  } cases[] = {
      {"Esc", "4\r\x1b" "5\r", a},
      {"closed at the main loop", "4\r", a},
      {"closed at a prompt", "4\rs", a},
      {"closed with a name half typed", "4\rsyb.p", "b.p"},
      {"closed with a name typed and erased", "4\rsyb.p\x1b", a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStore store;
    const KeptRun run(script(c.typed), store, a);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(store.bytes);
    const std::optional<KeptPattern> k = readKept(*store.bytes);
    ASSERT_TRUE(k);
    Pattern painted = patternWith(3, 0);
    painted.place[15][15] = 0;
    Pattern loaded;
    loaded.place[0][0] = 2;
    loaded.placestyle[0][0] = 3;
    EXPECT_EQ(k->pattern, painted) << "Esc ends at once: the keys after it do nothing";
    EXPECT_EQ(k->saved, loaded);
    EXPECT_EQ(k->file, a);
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->stamp, stampOf(a.c_str()));
  }
}

TEST_F(KeptWork, AnEndWithNothingUnsavedKeepsNothingAndLeavesTheOlderCopy) {
  MemoryStore store;
  store.bytes = keptBytes({patternWith(4, 1), Pattern{}, "", "", std::nullopt});
  const std::string older = *store.bytes;
  for (const std::string& typed :
       std::vector<std::string>{"", "4\r" "1\r", "4\rsy" + path("x.pat") + "\r\x1b"}) {
    KeptRun run(script(typed), store);
    EXPECT_EQ(store.keeps, 0) << typed;
    EXPECT_EQ(store.bytes, older);
  }
}

// The start says a pattern is kept; Ctrl+R brings it back drawn as a load draws it,
// with its file's name and the unsaved mark, as one step; the copy kept is removed.
TEST_F(KeptWork, CtrlRBringsItBackAsOneStep) {
  MemoryStore store;
  const KeptPattern kept{patternWith(4, 1), patternWith(2, 1), "t.pat", "half", std::nullopt};
  store.bytes = keptBytes(kept);
  // A load of the same pattern draws the screen Ctrl+R must draw.
  ASSERT_TRUE(writeFile(path("same.pat"), writePattern(kept.pattern)));
  MemoryStore none;
  KeptRun load(script("ly" + path("same.pat") + "\r"), none);

  KeptRun run({kCtrlR}, store);
  EXPECT_EQ(run.editor.pattern, kept.pattern);
  EXPECT_EQ(run.display.frame(), load.display.frame());
  EXPECT_EQ(std::string(run.editor.filename), "half");
  FileStatus keptAtStart;
  keptAtStart.kept = true;
  EXPECT_EQ(run.display.told, (std::vector<FileStatus>{keptAtStart, {"t.pat", true}}));
  // Brought back and still unsaved at the end: kept again, as the newer end.
  ASSERT_TRUE(store.bytes);
  EXPECT_EQ(readKept(*store.bytes), kept);

  store.bytes = keptBytes(kept);
  KeptRun undone({kCtrlR, kUndo}, store);
  EXPECT_EQ(undone.editor.pattern, Pattern{}) << "one step undoes it";
  MemoryStore emptyStore;
  KeptRun cleared(script(""), emptyStore);
  EXPECT_EQ(undone.display.frame(), cleared.display.frame());
}

TEST_F(KeptWork, CtrlRWithNothingKeptOrInAPromptDoesNothing) {
  MemoryStore store;
  KeptRun nothing(script("4\r", {kCtrlR}), store);
  EXPECT_EQ(nothing.display.notes(), std::vector<std::string>{texts::kNothingKept});
  Pattern painted;
  painted.place[0][0] = 3;
  EXPECT_EQ(nothing.editor.pattern, painted);

  MemoryStore kept;
  kept.bytes = keptBytes({patternWith(4, 1), Pattern{}, "", "", std::nullopt});
  // s, then Ctrl+R at its prompt and at the name line: no effect there; n ends it.
  KeptRun prompt(script("s", {kCtrlR}), kept);
  EXPECT_EQ(prompt.editor.pattern, Pattern{});
  KeptRun line(script("sy", {kCtrlR, {keys::kEnter, 0}}), kept);
  EXPECT_EQ(line.editor.pattern, Pattern{});

  // What is kept cannot be read back: Ctrl+R says so, not that nothing is kept, and
  // leaves it as it is.
  const std::string whole = keptBytes({patternWith(4, 1), Pattern{}, "a.pat", "a.pat", std::nullopt});
  for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("16 1 1 ")}) {
    MemoryStore store;
    store.bytes = damaged;
    KeptRun run(script("", {kCtrlR}), store);
    EXPECT_EQ(run.display.notes(), std::vector<std::string>{texts::kKeptDamaged});
    EXPECT_EQ(run.editor.pattern, Pattern{});
    EXPECT_EQ(store.bytes, damaged);
  }
}

}  // namespace
}  // namespace patedit::test
