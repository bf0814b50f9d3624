// The saves that refuse: over a file that is not a pattern (the one a load showed
// FILE missmach for), and over the file loaded or saved last once another program has
// changed it, until the save is asked again.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "scratch_test.h"
#include "screen.h"
#include "test_files.h"
#include "texts.h"

namespace patedit::test {
namespace {

// The keys of a save to the name used before: s, y, Ctrl+Z at the empty name line.
const std::string kSaveAgain = "sy\x1a";

// One paint of the cell under the arrow with colour 3 style 1: a change to save.
const std::string kPaint = "4\r";

// `n` bytes of text row `row` from column `col`.
std::string textAt(const TextLayer& text, int col, int row, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(text.at(col + i, row));
  return s;
}

// An editor over the headless screen with `start` loaded at start-up if given;
// `atPrompt` runs when the save's question first shows, with how many times it has.
struct SaveRun {
  SaveRun(const std::string& keys, const std::string& start,
      std::function<void(int)> atPrompt = nullptr)
      : display(Headless::keysOf(keys)), screen(display), editor(screen, disk) {
    display.onWait = [this, atPrompt](const Graphics&, const TextLayer& text) {
      const bool asked = textAt(text, 67, 2, 6) == texts::kSaveAsk;
      if (asked && !asking && atPrompt) atPrompt(++prompts);
      asking = asked;
    };
    if (!start.empty()) editor.loadAfterStart(start.c_str());
    editor.main();
  }
  std::string row6() const { return textAt(display.lastText(), 67, 6, 10); }

  Headless display;
  Screen screen;
  Disk disk;
  Editor editor;
  int prompts = 0;
  bool asking = false;
};

class SaveRefusals : public ScratchTest {};

// A file with bytes that a load refuses stays as it was, whether the save names it
// again after the load showed FILE missmach or names it for the first time; files a
// load takes, and an empty one, are saved over as before.
TEST_F(SaveRefusals, AFileThatIsNotAPatternIsNeverSavedOver) {
  const struct {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"notes", "shopping: eggs, flour\n", true},
      {"a byte-order mark", "\xef\xbb\xbf" "16 1 1 ", true},
      {"header 32", "32 1 1 1 1 ", true},
      {"whitespace only", " \n\t ", true},
      {"a Ctrl-Z first", "\x1a" "16 ", true},
      {"empty", "", false},
      {"a pattern", "16 5 5 ", false},
      {"a short pattern, then text", "16 1 2 notes", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("notes.txt");
    ASSERT_TRUE(writeFile(file, c.bytes));
    {
      SaveRun run(kPaint + kSaveAgain, file);  // as `patedit notes.txt` then s y Ctrl+Z
      EXPECT_EQ(readFile(file) == c.bytes, c.refused);
      if (c.refused) {
        EXPECT_EQ(run.row6(), texts::kSaveError);
        EXPECT_EQ(run.display.notes(), std::vector<std::string>{texts::kNotAPattern});
      } else {
        EXPECT_TRUE(run.display.notes().empty());
      }
    }
    ASSERT_TRUE(writeFile(file, c.bytes));
    SaveRun typed(kPaint + "sy" + file + "\r", "");
    EXPECT_EQ(readFile(file) == c.bytes, c.refused);
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"notes.txt"}) << "nothing beside it";
  }
}

// Another program renamed a new version over the file loaded: the save says so and
// leaves that version; the same save again replaces it. The same for one written in
// place, and for the file as the editor last saved it.
TEST_F(SaveRefusals, AFileChangedOnDiskIsReplacedOnlyWhenAskedAgain) {
  const std::string orig = path("orig.pat");
  const std::string theirs = "16 9 9 ";
  const struct {
    const char* what;
    std::string firstKeys;  // before the save whose question sees the change
    std::function<void(const std::string&)> change;
    const char* reason;
  } cases[] = {
      {"renamed over after the load", kPaint,
       [&](const std::string& f) {
         ASSERT_TRUE(writeFile(f + ".new", theirs));
         ASSERT_EQ(::rename((f + ".new").c_str(), f.c_str()), 0);
       },
       texts::kChangedSinceLoad},
      {"written in place after the load", kPaint,
       [&](const std::string& f) { ASSERT_TRUE(writeFile(f, theirs)); }, texts::kChangedSinceLoad},
      {"renamed over after a save", kPaint + kSaveAgain + kPaint,
       [&](const std::string& f) {
         ASSERT_TRUE(writeFile(f + ".new", theirs));
         ASSERT_EQ(::rename((f + ".new").c_str(), f.c_str()), 0);
       },
       texts::kChangedSinceSave},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeFile(orig, "16 1 1 "));
    const int changeAt = c.firstKeys == kPaint ? 1 : 2;
    {
      SaveRun run(c.firstKeys + kSaveAgain, orig, [&](int prompt) {
        if (prompt == changeAt) c.change(orig);
      });
      EXPECT_EQ(readFile(orig), theirs);
      EXPECT_EQ(run.row6(), texts::kSaveError);
      EXPECT_EQ(run.display.notes(), std::vector<std::string>{c.reason});
      EXPECT_TRUE(run.display.noteShown());
    }
    ASSERT_TRUE(writeFile(orig, "16 1 1 "));
    SaveRun again(c.firstKeys + kSaveAgain + kSaveAgain, orig, [&](int prompt) {
      if (prompt == changeAt) c.change(orig);
    });
    Pattern painted;
    painted.place[0][0] = 3;  // colour key 4, style 0
    EXPECT_EQ(readFile(orig), writePattern(painted)) << "the second save replaces their version";
    EXPECT_EQ(again.display.notes(), std::vector<std::string>{c.reason});
    EXPECT_FALSE(again.display.noteShown()) << "the save that replaced it still shows its refusal";
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"orig.pat"});
  }
}

}  // namespace
}  // namespace patedit::test
