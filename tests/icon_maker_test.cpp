// The build-time icon makers' shared part: the icon pattern drawn as the export draws
// it, and a damaged pattern, a wrong cell or a wrong command line stopping the build
// with a message instead of making a wrong icon.
#include "icon_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pattern_file.h"
#include "pattern_picture.h"
#include "scratch_test.h"

namespace patedit {
namespace {

// The refusal cases take cell 17 as too large, one above the 16 here, so change the two together.
// Every refusal message must contain the name given first.
const IconMaker kMaker{"make_test_icon", "OUT.png", 16};

// SetUp leaves the same pattern in memory and in icon.pat, so a test can compare what is read from
// the file with what was put in.
class IconMakerTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        // Both values stay in a small range: c = 15, cc = 3 gives place 18 % 16 = 2 and placestyle
        // 15 % 13 = 2. Swapping c and cc leaves place unchanged, so only placestyle can tell the
        // two indices apart.
        pattern.place[c][cc] = int16_t((c + cc) % 16);
        pattern.placestyle[c][cc] = int16_t(c % 13);
      }
    }
    write("icon.pat", writePattern(pattern));
  }
  void write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test reads them. Binary mode keeps line ends as given.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  Pattern pattern;
};

TEST_F(IconMakerTest, DrawsThePatternAsTheExportDoes) {
  IndexedImage icon;
  // ASSERT stops here on failure, as an unfilled image would only add misleading mismatches below.
  ASSERT_EQ(drawIcon(kMaker, {path("icon.pat"), "3", path("out.png")}, icon), 0);
  const IndexedImage expected = renderCells(pattern, 3);
  EXPECT_EQ(icon.width, expected.width);
  EXPECT_EQ(icon.height, expected.height);
  EXPECT_EQ(icon.pixels, expected.pixels);
}

TEST_F(IconMakerTest, RefusesWhatWouldMakeAWrongIcon) {
  write("damaged.pat", "not a pattern\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  // Status 2 stands for a wrong command line, including a bad cell, and 1 for a pattern file that
  // cannot be used.
  const std::vector<Case> cases = {
      {"too few arguments", {path("icon.pat"), "3"}, 2},
      {"a missing file", {path("none.pat"), "3", path("out.png")}, 1},
      {"a damaged file", {path("damaged.pat"), "3", path("out.png")}, 1},
      {"no cell", {path("icon.pat"), "0", path("out.png")}, 2},
      {"a cell too large", {path("icon.pat"), "17", path("out.png")}, 2},
      {"a cell that is no number", {path("icon.pat"), "x", path("out.png")}, 2},
  };
  for (const Case& c : cases) {
    IndexedImage icon;
    // GoogleTest allows one stderr capture at a time, so each round must fetch its text before the
    // next begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(drawIcon(kMaker, c.args, icon), c.status) << c.what;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("make_test_icon"), std::string::npos) << c.what << ": " << said;
    EXPECT_TRUE(icon.pixels.empty()) << c.what;
  }
}

TEST_F(IconMakerTest, WritesTheFileWholeOrSaysSo) {
  ASSERT_EQ(writeMadeFile(kMaker, path("made.png"), "bytes"), 0);
  std::ifstream in(path("made.png"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
  testing::internal::CaptureStderr();
  // The missing folder makes the write fail without depending on file permissions.
  EXPECT_EQ(writeMadeFile(kMaker, path("no-such-folder/made.png"), "bytes"), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace patedit
