// The file named on the command line: the editor starts as usual, then loads it as the
// load command would, and keeps the name for the save command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

#include "editor_fixture.h"
#include "pattern_file.h"
#include "scratch_test.h"
#include "test_files.h"

namespace patedit::test {
namespace {

// An editor told to load `name` at start-up, then given `keys`.
struct StartRun {
  StartRun(const std::string& name, std::string_view keys)
      : display(Headless::keysOf(keys)), screen(display), editor(screen, disk) {
    editor.loadAfterStart(name.c_str());
    status = editor.main();
  }
  std::string text(int col, int row, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(display.lastText().at(col + i, row));
    return s;
  }

  Headless display;
  Screen screen;
  Disk disk;
  Editor editor;
  int status;
};

// The pattern of `n`: every cell's colour and style follow from its place, all styles
// and colours taken.
std::string patternOf(int n) {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>((c + cc + n) % 16);
      p.placestyle[c][cc] = static_cast<int16_t>((c * 3 + cc + n) % 13);
    }
  }
  return writePattern(p);
}

class StartFile : public ScratchTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
    // Short names from here: a typed name that wraps past column 80 would leave its tail
    // on the left of the typed load's screen.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir("/"), 0);
    ScratchTest::TearDown();
  }
};

// Whether the two screens agree left of the text panel (the prompts of the typed load
// stand at column 67 on), and on the message rows.
void expectSameScreen(const StartRun& start, const EditorRun& typed, const std::string& name) {
  int differing = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 528; ++x) differing += start.display.frameAt(x, y) != typed.px(x, y);
  }
  EXPECT_EQ(differing, 0) << name;
  EXPECT_EQ(start.text(1, 1, 20), typed.text(1, 1, 20)) << name;
  EXPECT_EQ(start.text(67, 6, 14), typed.text(67, 6, 14)) << name;
}

TEST_F(StartFile, LoadsAsTheLoadCommandDoes) {
  ASSERT_TRUE(writeFile(path("good.pat"), patternOf(5)));
  ASSERT_TRUE(writeFile(path("header32.pat"), "32 1 1 1 1 "));
  ASSERT_TRUE(writeFile(path("short.pat"), "16\n7 2\n3 1"));
  ASSERT_TRUE(writeFile(path("empty.pat"), ""));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
  const struct {
    std::string name;
    const char* message;  // at column 67 of row 6, or at the top-left for a refused file
    bool refused;
  } cases[] = {
      {"good.pat", "", false},
      {"short.pat", "", false},
      {"header32.pat", "FILE missmach", true},
      {"empty.pat", "FILE missmach", true},
      {"none.pat", "NO FILE", false},
      {"fifo", "NO FILE", false},
      {"sub", "NO FILE", false},
      {"", "NO FILE", false},
  };
  for (const auto& c : cases) {
    const StartRun start(c.name, "");
    const EditorRun typed("ly" + c.name + "\r");
    EXPECT_EQ(start.status, 0) << c.name;
    EXPECT_EQ(writePattern(start.editor.pattern),
              writePattern(typed.editor.pattern))
        << c.name;
    expectSameScreen(start, typed, c.name);
    const std::string message(c.message);
    if (c.refused) {
      EXPECT_EQ(start.text(1, 1, 13), message) << c.name;
    } else {
      EXPECT_EQ(start.text(67, 6, 7), (message + "       ").substr(0, 7)) << c.name;
    }
    EXPECT_EQ(start.editor.notice, message.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(std::string(start.editor.filename), c.name);
    EXPECT_EQ(start.editor.fp, nullptr) << "no file is left open: " << c.name;
  }
  // The loaded pattern is on the first screen, not the empty one.
  const StartRun good(path("good.pat"), "");
  EXPECT_EQ(writePattern(good.editor.pattern), patternOf(5));
  EXPECT_EQ(good.display.waits(), 1);
  EXPECT_EQ(good.text(67, 2, 6), std::string(6, ' ')) << "no prompt is shown";
}

TEST_F(StartFile, MessageStaysUntilTheFirstKeyWhichActs) {
  ASSERT_TRUE(writeFile(path("header32.pat"), "32 1 1 1 1 "));
  const StartRun missing(path("none.pat"), "M");
  EXPECT_EQ(missing.text(67, 6, 7), std::string(7, ' '));
  EXPECT_EQ(missing.editor.sx, 1) << "the key that clears the message moves the arrow";
  const StartRun refused(path("header32.pat"), "M");
  EXPECT_EQ(refused.text(1, 1, 13), std::string(13, ' '));
  EXPECT_EQ(refused.editor.sx, 1);
}

TEST_F(StartFile, SaveAtAnEmptyNameLineWritesBackToTheFile) {
  for (const char end : {'\x1a', '\x04'}) {  // Ctrl+Z, Ctrl+D
    ASSERT_TRUE(writeFile(path("back.pat"), patternOf(2)));
    // Paint cell (0, 0) with colour 4 in style 1, then save at the name used before.
    const StartRun r(path("back.pat"), std::string("5z\rsy") + end);
    ASSERT_EQ(r.editor.pattern.place[0][0], 4);
    EXPECT_EQ(readFile(path("back.pat")), writePattern(r.editor.pattern));
    EXPECT_NE(readFile(path("back.pat")), patternOf(2));
    EXPECT_EQ(listDirectory(dir).size(), 1u) << "no other file is written";
  }
}

// A file manager passes an absolute path (the desktop entry's Exec=patedit %f), which
// may be far longer than the name line's 199 bytes: the load, the title and the saves
// back take it whole.
TEST_F(StartFile, DeepAbsolutePathLoadsAndSavesBack) {
  std::string deep = dir;
  for (const char c : {'d', 'e', 'f'}) {
    deep += "/" + std::string(100, c);
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  const std::string name = deep + "/tiles.pat";
  ASSERT_GT(name.size(), 300u);
  ASSERT_TRUE(writeFile(name, patternOf(2)));
  const StartRun r(name, "5z\rsy\x1a");  // paint, then save at the name used before
  EXPECT_EQ(std::string(r.editor.filename), name);
  EXPECT_EQ(r.text(67, 6, 7), "       ") << "loaded, and saved without a message";
  ASSERT_EQ(r.editor.pattern.place[0][0], 4);
  EXPECT_EQ(readFile(name), writePattern(r.editor.pattern));
  EXPECT_EQ(listDirectory(deep), std::vector<std::string>{"tiles.pat"});
}

TEST_F(StartFile, NameTooLongToHoldLoadsNothing) {
  const std::string name = path(std::string(PATH_MAX, 'n'));
  const StartRun r(name, "");
  EXPECT_EQ(r.text(67, 6, 7), "NO FILE");
  EXPECT_EQ(std::string(r.editor.filename), "");
}

}  // namespace
}  // namespace patedit::test
