// The editor tells its display the file last loaded or saved (the window puts it in its
// title): after a save or load that worked, and for the file named at start-up; never
// after one that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "preserving_write.h"
#include "scratch_test.h"
#include "screen.h"
#include "test_files.h"

namespace patedit::test {
namespace {

namespace fs = std::filesystem;

// A headless screen that keeps every file name it is told with a save or load (the
// unsaved mark that an edit after it sets is not one).
class NamingDisplay : public Headless {
 public:
  using Headless::Headless;
  void showFileStatus(const FileStatus& status) override {
    if (!status.unsaved) names.push_back(status.name);
  }
  std::vector<std::string> names;
};

class FileTitle : public ScratchTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
    std::string good = "16 ";
    for (int i = 0; i < 512; ++i) good += "1 ";
    ASSERT_TRUE(writeFile(dir + "/good.pat", good));
    ASSERT_TRUE(writeFile(dir + "/wide.pat", "32 1 1 "));
  }
  // The names the editor told after `keys`, with `start` loaded at start-up if given.
  std::vector<std::string> namesAfter(const std::string& keys, const std::string& start = "") {
    NamingDisplay display(Headless::keysOf(keys));
    Screen screen(display);
    Disk disk;
    Editor editor(screen, disk);
    if (!start.empty()) editor.loadAfterStart(start.c_str());
    editor.main();
    return display.names;
  }
};

TEST_F(FileTitle, AfterEachSaveAndLoadThatWorked) {
  const std::string a = dir + "/a.pat";
  const std::string good = dir + "/good.pat";
  EXPECT_EQ(namesAfter("sy" + a + "\r"), std::vector<std::string>{a});
  EXPECT_EQ(namesAfter("ly" + good + "\r"), std::vector<std::string>{good});
  // Saved back to the name used before, with Ctrl+Z at the empty name line.
  EXPECT_EQ(namesAfter("ly" + good + "\rsy\x1a\r"), (std::vector<std::string>{good, good}));
  EXPECT_EQ(namesAfter("", good), std::vector<std::string>{good});
  EXPECT_EQ(namesAfter("sy" + a + "\r", good), (std::vector<std::string>{good, a}));
}

TEST_F(FileTitle, NeverAfterOneThatFailed) {
  EXPECT_TRUE(namesAfter("sy" + dir + "/missing/a.pat\r").empty());  // SAVE ERROR
  EXPECT_TRUE(namesAfter("ly" + dir + "/none.pat\r").empty());        // NO FILE
  EXPECT_TRUE(namesAfter("ly" + dir + "/wide.pat\r").empty());        // FILE missmach
  EXPECT_TRUE(namesAfter("", dir + "/none.pat").empty());
  EXPECT_TRUE(namesAfter("", dir + "/wide.pat").empty());
  // No command at all: a y and a name typed at the top level. The name is relative and
  // the scratch directory current, as a whole path's letters would act as keys there
  // (the s of its "test", and a random y after it, save to /a.pat).
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  EXPECT_TRUE(namesAfter("nya.pat\r").empty());
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(path("a.pat")));
}

}  // namespace
}  // namespace patedit::test
