// The S and L commands: files on disk, the messages, and the faults a save must survive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "key_codes.h"
#include "pattern_file.h"
#include "scratch_test.h"
#include "test_files.h"

namespace patedit::test {
namespace {

// Plays key strings through a whole editor in a fresh scratch directory, then checks three things:
// the files left on disk, the text and pixels on the screen, and the pattern in memory. Keys run
// from left to right, so a script paints first, then gives s or l, the answer y, the name and
// Enter. A digit picks the colour one below it, z steps the style up by one, and M, P, K and H
// move right, down, left and up. Disk faults come from small Disk subclasses that break a single
// call and are handed to the run. Counting the directory's entries after a save shows whether a
// temporary file was left behind.
class SaveLoad : public ScratchTest {
 protected:
  // Files that are neither regular files nor directories, made in the scratch
  // directory (never a system path such as /dev/null): a FIFO, a socket, and a device
  // node with the null device's numbers where this process may make one. The name
  // and the file type of each.
  std::vector<std::pair<std::string, mode_t>> specialFiles() const {
    // Call this once per test: a second mkfifo or bind on the same name fails because it exists,
    // and the list would come back shorter.
    std::vector<std::pair<std::string, mode_t>> made;
    if (::mkfifo(path("fifo").c_str(), 0644) == 0) made.emplace_back(path("fifo"), S_IFIFO);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketName = path("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The strict comparison leaves a byte for the terminating zero, which the copy below takes
    // along through size() + 1.
    if (fd >= 0 && socketName.size() < sizeof address.sun_path) {
      std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        made.emplace_back(socketName, S_IFSOCK);
      }
    }
    // Closing the descriptor does not remove the name bind made, so the socket file stays in the
    // directory for the test.
    if (fd >= 0) ::close(fd);
    // Making a device node usually needs privilege, so a refusal is printed and the caller just
    // gets a shorter list.
    if (::mknod(path("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
      made.emplace_back(path("device"), S_IFCHR);
    } else {
      std::printf("no device node: mknod in the scratch directory: %s\n", std::strerror(errno));
    }
    return made;
  }
  // lstat looks at the name itself, so a special file replaced by a regular one shows as S_IFREG.
  // A name that does not exist gives 0, which matches none of the types above.
  static mode_t typeOf(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  }
  // Paints cell (0,0) colour 4 style 1 and cell (0,1) colour 15 style 12, a pattern
  // with a one- and a two-digit field of each kind, then saves to `name`.
  static std::string paintAndSave(const std::string& name) {
    // 5 and one z give colour 4 style 1, and Enter paints (0,0). P moves down to (0,1), e picks
    // colour 15, and eleven more z take the style from 1 to 12. The Enter before "sy" paints that
    // cell, and the last one ends the name.
    return "5z\rPe" + std::string(11, 'z') + "\rsy" + name + "\r";
  }
};

// The same two cells as paintAndSave, set directly in a Pattern, so the expected bytes do not
// depend on how keys are handled. The first index is the column, the second the row.
std::string examplePattern() {
  Pattern p;
  p.place[0][0] = 4;
  p.placestyle[0][0] = 1;
  p.place[0][1] = 15;
  p.placestyle[0][1] = 12;
  return writePattern(p);
}

TEST_F(SaveLoad, SaveWritesThePatternFileAndClearsThePrompt) {
  EditorRun r(paintAndSave(path("a.pat")));
  EXPECT_EQ(readFile(path("a.pat")), examplePattern());
  EXPECT_EQ(r.text(67, 2, 10), std::string(10, ' '));
  EXPECT_EQ(r.text(67, 7, 10), "  X   =  0");
  EXPECT_EQ(listDirectory(dir).size(), 1u) << "no temporary file is left";
}

// Both commands ask at rows 2 to 4 of the prompt area and take the name at row 5; at
// the question, keys other than y and n are ignored.
TEST_F(SaveLoad, PromptsAskAtRowsTwoToFourAndTakeTheNameAtRowFive) {
  // The capital Y comes first to show that it is ignored, and the small y then answers. No Enter
  // follows the name, so the prompt is still on the screen when the keys run out.
  const struct {
    std::string keys;
    const char* ask;
  } cases[] = {{"sY" "y" + path("b"), "SAVE??"}, {"lY" "y" + path("b"), "LOAD??"}};
  for (const auto& k : cases) {
    EditorRun r(k.keys);
    EXPECT_EQ(r.text(67, 2, 6), k.ask);
    EXPECT_EQ(r.text(67, 3, 5), "Y / N") << k.ask;
    EXPECT_EQ(r.text(67, 4, 10), "filename??") << k.ask;
    EXPECT_EQ(r.text(67, 5, 14), path("b").substr(0, 14)) << k.ask;
    EXPECT_TRUE(r.display.lastText().cursorShown()) << k.ask;
  }
}

TEST_F(SaveLoad, NoAndUpperCaseTouchNoFile) {
  // The capital S must not open the question: if it did, Enter, M and s would be swallowed until
  // the n, and sx would stay 0 instead of reaching 1.
  EditorRun r("snS\rMsn");
  EXPECT_EQ(listDirectory(dir).size(), 0u);
  EXPECT_EQ(r.editor.sx, 1);
  EXPECT_EQ(r.text(67, 2, 6), std::string(6, ' '));
}

TEST_F(SaveLoad, SaveReplacesAnExistingFileKeepingItsMode) {
  writeFile(path("d.pat"), "16 7 7 ");  // a pattern: no save replaces a file that is not one
  ASSERT_EQ(::chmod(path("d.pat").c_str(), 0640), 0);
  EditorRun r(paintAndSave(path("d.pat")));
  EXPECT_EQ(readFile(path("d.pat")), examplePattern());
  struct stat st {};
  ASSERT_EQ(::stat(path("d.pat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SaveLoad, SaveFollowsASymbolicLink) {
  ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
  writeFile(path("real/t.pat"), "16 7 7 ");
  ASSERT_EQ(::symlink("real/t.pat", path("link").c_str()), 0);
  EditorRun r(paintAndSave(path("link")));
  EXPECT_EQ(readFile(path("real/t.pat")), examplePattern());
  struct stat st {};
  ASSERT_EQ(::lstat(path("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

TEST_F(SaveLoad, FailedSavesSaySoAndKeepTheOldFile) {
  writeFile(path("keep.pat"), "16 1 1 ");
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
  const auto specials = specialFiles();
  // An empty name, a folder that does not exist, a directory, and the same directory with a
  // trailing slash. The special files join them below; a plain open of the FIFO for writing would
  // wait for a reader.
  std::vector<std::string> names = {"", path("missing/x.pat"), path("sub"), path("sub/")};
  for (const auto& special : specials) names.push_back(special.first);
  for (const std::string& name : names) {
    EditorRun r(paintAndSave(name));
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR") << name;
    EXPECT_EQ(r.text(67, 7, 10), "  X   =  0") << "the editor goes on: " << name;
    EXPECT_EQ(r.editor.notice, 1);
  }
  EXPECT_EQ(readFile(path("keep.pat")), "16 1 1 ");
  // The 2 are keep.pat and sub.
  EXPECT_EQ(listDirectory(dir).size(), 2 + specials.size())
      << "no temporary file or backup is left";
  for (const auto& [name, type] : specials) EXPECT_EQ(typeOf(name), type) << name;
}

// A name long enough to wrap past column 80 puts its tail over the left of the screen;
// the tail belongs to the prompt and goes with it when the failure message shows.
TEST_F(SaveLoad, FailureMessageStandsAloneWithoutTheNameOrItsTail) {
  // The folder is never made, so both commands fail. With a 24-byte scratch directory the name has
  // 93 bytes: 14 fill columns 67 to 80 of row 5, and the other 79 wrap onto row 6, where the
  // message must then stand.
  const std::string name = path("missing/") + std::string(60, 'x');
  const struct {
    std::string keys;
    std::string message;
  } cases[] = {{"sy" + name + "\r", "SAVE ERROR"}, {"ly" + name + "\r", "NO FILE"}};
  for (const auto& k : cases) {
    EditorRun r(k.keys);
    EXPECT_EQ(r.text(67, 6, static_cast<int>(k.message.size())), k.message);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(r.text(1, row, 66), std::string(66, ' ')) << k.message << ", row " << row;
    }
    for (int row = 2; row <= 5; ++row) {
      EXPECT_EQ(r.text(67, row, 14), std::string(14, ' ')) << k.message << ", row " << row;
    }
    EXPECT_EQ(r.text(67, 7, 10), "  X   =  0") << k.message;
  }
}

TEST_F(SaveLoad, MessageStaysUntilTheNextKeyWhichActs) {
  EditorRun r(paintAndSave(path("missing/x")) + "M");
  EXPECT_EQ(r.text(67, 6, 10), std::string(10, ' '));
  EXPECT_EQ(r.editor.sx, 1) << "the key that clears the message acts as usual";
  EXPECT_EQ(r.editor.notice, 0);
}

// A disk that fails a write once `budget` bytes are written.
class FullDisk : public Disk {
 public:
  explicit FullDisk(size_t budget) : budget_(budget) {}
  // Takes what still fits and reports a short write, as a filling disk does; only the next call
  // fails. With a budget of 100, a write of 250 returns 100 and the one after it gives ENOSPC, so
  // the caller has to continue after a short count to meet the error.
  ssize_t write(int fd, const void* data, size_t size) override {
    if (budget_ == 0) {
      errno = ENOSPC;
      return -1;
    }
    const size_t n = std::min(size, budget_);
    budget_ -= n;
    return Disk::write(fd, data, n);
  }

 private:
  size_t budget_;
};

class FailingSync : public Disk {
 public:
  // The writes succeed and the error appears only at the flush, so a save that ignored this result
  // would report success.
  int fsync(int) override {
    errno = EIO;
    return -1;
  }
};

class FailingRename : public Disk {
 public:
  // Fails the step that would put the finished temporary file in place of the old one.
  int rename(const char*, const char*) override {
    errno = EXDEV;
    return -1;
  }
};

TEST_F(SaveLoad, SaveThatFailsHalfWayKeepsTheOldFileWhole) {
  // The first disk fails after a partial write, the second at the very first byte.
  FullDisk full(100), empty(0);
  FailingSync sync;
  FailingRename rename;
  for (Disk* disk : std::initializer_list<Disk*>{&full, &empty, &sync, &rename}) {
    writeFile(path("old.pat"), examplePattern());
    // The editor starts with an empty pattern and paints only (1,0), so its bytes differ from the
    // example on disk and any save that got through would show.
    EditorRun r("M\rsy" + path("old.pat") + "\r", disk);
    EXPECT_EQ(readFile(path("old.pat")), examplePattern());
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR");
    EXPECT_EQ(listDirectory(dir).size(), 1u) << "the temporary file is removed";
  }
}

TEST_F(SaveLoad, NameIsCutAt199Bytes) {
  // At 230 bytes the last component is still within the usual 255-byte limit for a file name, so
  // it is the editor's cut that shortens it. With a 25-byte prefix, 174 of the x are kept.
  const std::string longName = std::string(230, 'x');
  EditorRun r("sy" + path("") + longName + "\r");
  // The directory's path counts against the 199 bytes too.
  const std::string kept = (path("") + longName).substr(0, 199);
  EXPECT_EQ(std::string(r.editor.filename), kept);
  EXPECT_EQ(readFile(kept), writePattern(r.editor.pattern));
}

TEST_F(SaveLoad, LoadShowsTheFileAndKeepsCursorColourAndStyle) {
  writeFile(path("e.pat"), examplePattern());
  // Paints (1,1) with colour 2 style 2 before loading. The final K moves the arrow left to (0,1),
  // where the readout must show the loaded 15 while the chosen colour and style are still 2.
  EditorRun r("MP3zz\r" "ly" + path("e.pat") + "\rK");
  EXPECT_EQ(r.editor.pattern.place[0][0], 4);
  EXPECT_EQ(r.editor.pattern.placestyle[0][1], 12);
  EXPECT_EQ(r.editor.pattern.place[1][1], 0) << "the file's empty cell replaced the painted one";
  EXPECT_EQ(r.editor.color, 2);
  EXPECT_EQ(r.editor.style, 2);
  // The arguments are column, row, style and colour, with the style before the colour.
  EXPECT_TRUE(r.cellShows(0, 0, 1, 4));
  EXPECT_TRUE(r.cellShows(1, 1, 0, 0));
  EXPECT_EQ(r.px(160, 31), 15) << "a fresh grid";
  EXPECT_TRUE(r.arrowIn(0, 1, 15));
  EXPECT_EQ(r.text(67, 12, 12), "HereCOLOR=15");
  EXPECT_EQ(r.text(67, 2, 6), std::string(6, ' '));
}

TEST_F(SaveLoad, LoadOfNoRegularFileSaysNoFileAndChangesNothing) {
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
  std::vector<std::string> names = {path("none"), path("sub"), ""};
  for (const auto& special : specialFiles()) names.push_back(special.first);
  for (const std::string& name : names) {
    EditorRun r("4z\rM" "ly" + name + "\r");
    EXPECT_EQ(r.text(67, 6, 7), "NO FILE") << name;
    EXPECT_EQ(r.editor.pattern.place[0][0], 3) << name;
    EXPECT_TRUE(r.cellShows(0, 0, 1, 3)) << name;
    EXPECT_TRUE(r.arrowIn(1, 0, 15)) << name;
    EXPECT_EQ(r.editor.allfill, 0);
  }
}

// A file is refused when its first number is 32, or when no number can be read at its
// start: empty, only whitespace, or text (this README among them). The pattern is
// kept, and every one of its cells painted again over the fresh grid, not only those
// the arrow repaints.
TEST_F(SaveLoad, RefusedFileKeepsAndShowsThePattern) {
  // Four cells painted in different colours and styles, far from the arrow's path.
  const std::string paint = std::string("4z\r") + "MMMMMPPP" + "7z\r" + std::string(10, 'M') +
                            std::string(12, 'P') + "qz\r" + "KKKKKKKKKKKKKHHHHHH" + "e\r";
  // A run without the load gives the reference. The script paints (0,0), then (5,3), then (15,15),
  // and goes back left and up for the fourth cell.
  const EditorRun painted(paint);
  const Pattern before = painted.editor.pattern;
  int paintedCells = 0;
  for (const auto& column : before.place) {
    for (const int16_t colour : column) paintedCells += colour != 0 ? 1 : 0;
  }
  // Guards the script itself: if a key stopped painting, the comparisons below could pass on a
  // nearly empty pattern.
  ASSERT_EQ(paintedCells, 4);
  // The literals that start with hex escapes are split before "16" because such an escape takes in
  // every hex digit that follows it.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a header of 32", "32 1 1 1 1 "},
      {"an empty file", ""},
      {"whitespace only", " \t\r\n\v\f "},
      {"text", "# patedit\n\nA keyboard-driven editor\n"},
      {"text before numbers", "hello 16 1 1 "},
      {"a sign without digits", "- 16 1 1 "},
      {"a byte-order mark", "\xEF\xBB\xBF" "16 1 1 "},
      {"Ctrl-Z first", "\x1a" "16 1 1 "},
      {"this README", readFile(std::string(PATEDIT_FIXTURES) + "/../../README.md")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    writeFile(path("bad.pat"), k.bytes);
    EditorRun r(paint + "ly" + path("bad.pat") + "\r");
    EXPECT_EQ(r.text(1, 1, 13), "FILE missmach");
    EXPECT_EQ(r.editor.notice, 1);
    EXPECT_EQ(writePattern(r.editor.pattern), writePattern(before));
    EXPECT_EQ(r.editor.allfill, 0);
    int wrong = 0;
    for (int c = 0; c < 16; ++c) {
      for (int cc = 0; cc < 16; ++cc) {
        // Compares the pixels with the reference pattern, empty cells included, so a cell left
        // over from an earlier drawing counts as wrong too.
        const bool shows = r.cellShows(c, cc, before.placestyle[c][cc], before.place[c][cc]);
        EXPECT_TRUE(shows) << "cell " << c << "," << cc << " is painted again";
        wrong += shows ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r.px(160, 31), 15) << "a fresh grid";
    EXPECT_TRUE(r.arrowIn(r.editor.sx, r.editor.sy, 15));
  }
  writeFile(path("bad.pat"), "32 1 1 1 1 ");
  EditorRun r("4z\rM" "ly" + path("bad.pat") + "\r");
  EXPECT_EQ(r.editor.pattern.place[0][0], 3);
  EXPECT_TRUE(r.cellShows(0, 0, 1, 3)) << "the pattern is painted again";
  EXPECT_TRUE(r.arrowIn(1, 0, 15));
  // The next key clears the message and acts; Enter paints as usual.
  EditorRun next("4z\rM" "ly" + path("bad.pat") + "\r\r");
  // Of the two Enters, the first ends the file name and the second is the key after the message,
  // so it paints (1,0) with colour 3.
  EXPECT_EQ(next.text(1, 1, 13), std::string(13, ' '));
  EXPECT_EQ(next.editor.pattern.place[1][0], 3);
}

TEST_F(SaveLoad, ShortFileKeepsTheRestOfThePattern) {
  // After the header 16 the numbers come in pairs, colour then style, so 7 and 2 fill (0,0) and
  // the file ends there. Cell (1,1), painted before the load, must survive.
  writeFile(path("short.pat"), "16\n7 2\n");
  EditorRun r("MP5z\r" "ly" + path("short.pat") + "\r");
  EXPECT_EQ(r.editor.pattern.place[0][0], 7);
  EXPECT_EQ(r.editor.pattern.placestyle[0][0], 2);
  EXPECT_EQ(r.editor.pattern.place[1][1], 4);
  EXPECT_TRUE(r.cellShows(1, 1, 1, 4)) << "every cell is repainted from memory";
  EXPECT_TRUE(r.cellShows(0, 0, 2, 7));
}

TEST_F(SaveLoad, WideNumbersTakeTheirColumns) {
  // -32768 is the least value a 16-bit cell can hold. "HereCOLOR=" ends at column 76, so four
  // characters fit up to column 80 and "68" wraps to the start of row 13.
  writeFile(path("w.pat"), "16 -32768 999 ");
  EditorRun r("ly" + path("w.pat") + "\r");
  EXPECT_EQ(r.text(67, 12, 14), "HereCOLOR=-327");
  EXPECT_EQ(r.text(1, 13, 3), "68 ");
  EXPECT_EQ(r.text(67, 13, 13), "HereSTYLE=999");
}

TEST_F(SaveLoad, EndOfInputAtTheNameUsesTheNameBefore) {
  writeFile(path("first.pat"), examplePattern());
  const Key ctrlZ{patedit::keys::kCtrlZ, 0};
  // The first load sets the name, "cy" clears the pattern, and the second "ly" gets Ctrl-Z instead
  // of a name. Finding colour 4 again proves that the second load took place.
  std::vector<Key> keys = Headless::keysOf("ly" + path("first.pat") + "\rcyly");
  keys.push_back(ctrlZ);
  EditorRun r(keys);
  EXPECT_EQ(r.editor.pattern.place[0][0], 4);
  EXPECT_EQ(std::string(r.editor.filename), path("first.pat"));
}

TEST_F(SaveLoad, SavedFileLoadsBackAfterAClear) {
  EditorRun r(paintAndSave(path("rt.pat")) + "cy" "ly" + path("rt.pat") + "\r");
  EXPECT_EQ(r.editor.pattern.place[0][1], 15);
  EXPECT_EQ(r.editor.pattern.placestyle[0][1], 12);
  // Comparing the written bytes covers all the cells, not just the two painted ones.
  EXPECT_EQ(writePattern(r.editor.pattern), examplePattern());
}

TEST_F(SaveLoad, NonAsciiNamesAreKeptAsUtf8) {
  std::vector<Key> keys = Headless::keysOf("sy" + path(""));
  // Characters outside ASCII go in as keys with code 0 and the code point in the second field.
  // Each of these four becomes three bytes in the file name, as the escapes below spell out.
  for (char32_t ch : {U'パ', U'タ', U'ー', U'ン'}) keys.push_back({0, ch});
  keys.push_back({patedit::keys::kEnter, 0});
  EditorRun r(keys);
  EXPECT_EQ(readFile(path("\xe3\x83\x91\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\xb3")),
            writePattern(r.editor.pattern));
}

}  // namespace
}  // namespace patedit::test
