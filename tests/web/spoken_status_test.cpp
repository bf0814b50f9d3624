// The words the page's live region says: what the status panel, the questions and the
// messages of an editor show after a script of keys.
#include "spoken_status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "texts.h"

namespace patedit {
namespace {

using test::EditorRun;

struct Case {
  std::string keys;
  std::string words;
};

TEST(SpokenStatus, SaysThePanelTheQuestionsAndTheMessages) {
  const std::string after = "X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.";
  const std::vector<Case> cases = {
      {"", "X 0, Y 0, style 0, colour 0, cell colour 0, cell style 0."},
      {"\x0c\x0c\x0a" "5z", "X 2, Y 1, style 1, colour 4, cell colour 0, cell style 0."},
      {"\x0c\x0c\x0a" "5z\r", after},
      {"\x0c\x0c\x0a" "5z\rs", "SAVE?? y or n. " + after},
      {"\x0c\x0c\x0a" "5z\rsy", "SAVE?? y or n. filename?? " + after},
      {"\x0c\x0c\x0a" "5z\rsyab", "SAVE?? y or n. filename?? ab " + after},
      {"\x0c\x0c\x0a" "5z\rl", "LOAD?? y or n. " + after},
      {"\x0c\x0c\x0a" "5z\rf", "Fill all with the current colour and style? y or n. " + after},
      {"\x0c\x0c\x0a" "5z\rc", "Clear all? y or n. " + after},
      {"\x0c\x0c\x0a" "5z\rcy", "X 0, Y 0, style 1, colour 0, cell colour 0, cell style 0."},
      {"\x0c\x0c\x0a" "5z\rlyno-such-file\r", "NO FILE. " + after},
  };
  for (const Case& c : cases) {
    EditorRun run(c.keys);
    EXPECT_EQ(spokenStatus(run.display.lastText()), c.words) << "after keys \"" << c.keys << '"';
  }
}

// A name in kana and kanji is said as typed; a long one that wraps past column 80
// is said whole.
TEST(SpokenStatus, SaysATypedNameAsTyped) {
  std::vector<Key> keys = Headless::keysOf("sy");
  for (const char32_t ch : std::u32string(U"日本かな.pat")) keys.push_back({0, ch});
  EditorRun kana(keys);
  EXPECT_EQ(spokenStatus(kana.display.lastText()),
            "SAVE?? y or n. filename?? 日本かな.pat X 0, Y 0, style 0, colour 0, cell colour 0, "
            "cell style 0.");
  const std::string name(30, 'n');
  EditorRun longName("sy" + name);
  EXPECT_NE(spokenStatus(longName.display.lastText()).find("filename?? " + name + ' '),
            std::string::npos);
}

// The panel's numbers are said in full, those too long for its columns too, whose last
// digits the text layer wraps to the start of the next row (a link's values).
TEST(SpokenStatus, SaysThePanelsNumbersInFull) {
  struct Row {
    int row;
    const char* format;
    int value;
    std::string words;
  };
  const std::vector<Row> rows = {
      {12, texts::kHereColor, 15, "cell colour 15."},
      {12, texts::kHereColor, 3276, "cell colour 3276."},
      {12, texts::kHereColor, 32767, "cell colour 32767."},
      {12, texts::kHereColor, -32768, "cell colour -32768."},
      {13, texts::kHereStyle, 32767, "cell style 32767."},
      {10, texts::kColor, -32768, "colour -32768."},
      {9, texts::kStyle, 32767, "style 32767."},
  };
  for (const Row& r : rows) {
    TextLayer text;
    text.gotoxy(67, r.row);
    char line[40];
    std::snprintf(line, sizeof line, r.format, r.value);
    text.write(line);
    EXPECT_EQ(spokenStatus(text), r.words) << line;
  }
}

// Text the editor's texts do not name is said as it stands.
TEST(SpokenStatus, SaysOtherTextAsItStands) {
  TextLayer text;
  text.gotoxy(67, 3);
  text.write("\xb6\xd7\xb0 ok");  // ｶﾗｰ
  EXPECT_EQ(spokenStatus(text), "ｶﾗｰ ok");
  EXPECT_EQ(spokenStatus(TextLayer{}), "");
}

}  // namespace
}  // namespace patedit
