// Saving when things go wrong underneath: a save killed at any moment, whole or in
// place, a full or read-only file system, a directory that vanishes during the save;
// and names that other programs find awkward.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "utf8.h"
#include "pattern_file.h"
#include "scratch_test.h"
#include "test_files.h"

namespace patedit::test {
namespace {

namespace fs = std::filesystem;

// The pattern file of save number `n`: every field follows from n, so a file that
// mixed two saves, or stopped short, is none of them.
std::string generation(int n) {
  Pattern p;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(n + c);
      p.placestyle[c][cc] = static_cast<int16_t>(n - cc);
    }
  }
  return writePattern(p);
}

// The save number a file holds if it is whole: that of its first field.
int generationOf(const std::string& bytes) {
  Pattern p;
  PatternReader reader(fromBytes(bytes));
  if (readPattern(reader, p) == ReadResult::kRefused) return -1;
  return p.place[0][0];
}

class FileFaults : public ScratchTest {
 protected:
  // Removes the temporary files that killed saves left behind; how many there were.
  int removeTemporaryFiles() const {
    int n = 0;
    for (const std::string& name : listDirectory(dir)) {
      if (name.rfind(".patedit-", 0) == 0) n += fs::remove(path(name));
    }
    return n;
  }
};

// Writes 16 bytes a call, so that many kills land inside the writing.
class FewBytesAtATime : public Disk {
 public:
  ssize_t write(int fd, const void* data, size_t size) override {
    return Disk::write(fd, data, std::min<size_t>(size, 16));
  }
};

// Runs `saves`, which saves until it is stopped, in a child process, and kills that
// with SIGKILL after `delay` microseconds.
::testing::AssertionResult killedAfter(useconds_t delay, const std::function<void()>& saves) {
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork: " << std::strerror(errno);
  if (child == 0) {
    try {
      saves();
    } catch (...) {
    }
    ::_exit(0);
  }
  ::usleep(delay);
  int status = 0;
  if (::kill(child, SIGKILL) != 0 || ::waitpid(child, &status, 0) != child ||
      !WIFSIGNALED(status)) {
    return ::testing::AssertionFailure() << "the saving child was not killed";
  }
  return ::testing::AssertionSuccess();
}

// The save number of `bytes` when they are one whole save; -1 otherwise.
int wholeSave(const std::string& bytes) {
  const int n = generationOf(bytes);
  return bytes == generation(n) ? n : -1;
}

TEST_F(FileFaults, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  const std::string name = path("p.pat");
  Disk disk;
  ASSERT_TRUE(replaceFile(disk, name.c_str(), generation(0)));
  std::mt19937 random(1998);  // seeded, so that a failing round comes back
  std::uniform_int_distribution<useconds_t> delay(0, 12000);  // a save takes about 1 ms
  int last = 0;
  int advanced = 0;
  int leftovers = 0;
  for (int round = 0; round < 150; ++round) {
    ASSERT_TRUE(killedAfter(delay(random), [&] {
      // Saves newer patterns until killed, every other one written in small pieces.
      FewBytesAtATime slow;
      Disk fast;
      for (int n = last + 1;; ++n) {
        replaceFile(n % 2 ? static_cast<Disk&>(slow) : fast, name.c_str(), generation(n));
      }
    }));
    const int n = wholeSave(readFile(name));
    ASSERT_GE(n, 0) << "round " << round << ": the file is not one whole save";
    ASSERT_GE(n, last) << "round " << round << ": an older save came back";
    advanced += n > last;
    last = n;
    // A killed save cannot remove its temporary file; it must never be the file itself.
    leftovers += removeTemporaryFiles();
  }
  // Where the kills fell depends on the machine; the log shows it.
  std::printf("150 kills: %d after a save had completed, %d inside a save; %d saves done\n",
              advanced, leftovers, last);
}

// A small file system of the test's own, which needs root; skipped where mounting is
// not allowed.
class SmallFileSystem : public FileFaults {
 protected:
  void SetUp() override {
    FileFaults::SetUp();
    if (::mount("patedit-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir.c_str(), MNT_DETACH);
    FileFaults::TearDown();
  }

  // Saves a painted pattern to `name` through the editor; its text layer after.
  static EditorRun save(const std::string& name) { return EditorRun("3z\rsy" + name + "\r"); }

 private:
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, FullDiskGivesTheSaveErrorAndKeepsTheOldFile) {
  writeFile(path("old.pat"), generation(7));
  {
    // Fill the rest of the file system.
    const int fd = ::open(path("filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  for (const std::string name : {"old.pat", "new.pat"}) {
    const EditorRun r = save(path(name));
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR") << name;
  }
  EXPECT_EQ(readFile(path("old.pat")), generation(7));
  EXPECT_EQ(listDirectory(dir).size(), 2u) << "neither a new file nor a temporary one is left";
}

TEST_F(SmallFileSystem, ReadOnlyFileSystemGivesTheSaveErrorAndKeepsTheOldFile) {
  writeFile(path("old.pat"), generation(7));
  if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
  }
  for (const std::string name : {"old.pat", "new.pat"}) {
    const EditorRun r = save(path(name));
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR") << name;
  }
  EXPECT_EQ(readFile(path("old.pat")), generation(7));
  EXPECT_EQ(listDirectory(dir).size(), 1u);
  // Loading from it still works.
  const EditorRun r("ly" + path("old.pat") + "\r");
  EXPECT_EQ(r.editor.pattern.place[3][0], 10);
}

// Moves the save's directory away, as another program might, just before one of the
// save's steps, and then lets the step run.
class VanishingDirectory : public Disk {
 public:
  enum Step { kWrite, kSync, kRename };
  VanishingDirectory(std::string dir, Step step) : dir_(std::move(dir)), step_(step) {}

  ssize_t write(int fd, const void* data, size_t size) override {
    vanishAt(kWrite);
    return Disk::write(fd, data, size);
  }
  int fsync(int fd) override {
    vanishAt(kSync);
    return Disk::fsync(fd);
  }
  int rename(const char* from, const char* to) override {
    vanishAt(kRename);
    return Disk::rename(from, to);
  }

 private:
  void vanishAt(Step step) {
    if (step == step_ && !gone_) gone_ = ::rename(dir_.c_str(), (dir_ + "-gone").c_str()) == 0;
  }
  std::string dir_;
  Step step_;
  bool gone_ = false;
};

TEST_F(FileFaults, DirectoryThatVanishesDuringTheSaveGivesTheSaveError) {
  const std::string sub = path("sub");
  const std::string gone = sub + "-gone";
  for (const auto step : {VanishingDirectory::kWrite, VanishingDirectory::kSync,
                          VanishingDirectory::kRename}) {
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    writeFile(sub + "/old.pat", generation(7));
    VanishingDirectory disk(sub, step);
    const EditorRun r("3z\rsy" + sub + "/old.pat\r", &disk);
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR") << "step " << step;
    EXPECT_EQ(readFile(gone + "/old.pat"), generation(7)) << "step " << step;
    EXPECT_EQ(listDirectory(gone).size(), 1u) << "step " << step << ": no temporary file is left";
    EXPECT_FALSE(fs::exists(sub)) << "step " << step << ": nothing made the directory again";
    fs::remove_all(gone);
  }
}

// An in-place save killed at any moment: either the file is one whole save, or the
// backup beside it is, and then it holds the file as it was before that save.
TEST_F(FileFaults, InPlaceSaveKilledAtAnyMomentLeavesAWholeFileOrAWholeBackup) {
  const std::string name = path("p.pat");
  const std::string twin = path("twin.pat");
  writeFile(name, generation(0));
  ASSERT_EQ(::link(name.c_str(), twin.c_str()), 0);
  std::mt19937 random(2024);
  std::uniform_int_distribution<useconds_t> delay(0, 20000);
  int last = 0;
  int backups = 0;
  for (int round = 0; round < 100; ++round) {
    ASSERT_TRUE(killedAfter(delay(random), [&] {
      FewBytesAtATime slow;
      for (int n = last + 1;; ++n) replaceFile(slow, name.c_str(), generation(n));
    }));
    ASSERT_TRUE(fs::equivalent(name, twin)) << "round " << round << ": still one file";
    const std::string backup = name + kBackupSuffix;
    const bool backedUp = fs::exists(backup);
    const int n = wholeSave(readFile(backedUp ? backup : name));
    ASSERT_GE(n, 0) << "round " << round << ": " << (backedUp ? "the backup" : "the file")
                    << " is not one whole save";
    ASSERT_GE(n, last) << "round " << round << ": an older save came back";
    last = n;
    if (backedUp) {
      // The user's way back: the backup's bytes into the file, then the backup away.
      writeFile(name, readFile(backup));
      fs::remove(backup);
      ++backups;
    }
    removeTemporaryFiles();
  }
  std::printf("100 kills: %d left a backup; %d saves done\n", backups, last);
}

// The keys that type `utf8`: ASCII characters give their own code, others code 0.
void type(std::vector<Key>& keys, const std::string& utf8) {
  for (const char32_t ch : decodeUtf8(utf8.c_str()))
    keys.push_back({ch < 0x80 ? static_cast<int>(ch) : 0, ch});
}

TEST_F(FileFaults, AwkwardNamesSaveAndLoadBack) {
  // Names as typed, in the current directory, so that a leading dash leads.
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(previous, 0);
  ASSERT_EQ(::chdir(dir.c_str()), 0);

  std::string wide;  // 199 bytes, the most the name line holds, of 3-byte characters
  while (wide.size() + 3 <= 199) wide += "\xe3\x83\x91";  // パ
  wide += "x";
  const struct {
    std::string typed, saved;
  } names[] = {
      {"two words.pat", "two words.pat"},
      {" lead and trail ", " lead and trail "},
      {"-", "-"},
      {"--help", "--help"},
      {"-rf *", "-rf *"},
      {"\xe3\x83\x91\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\xb3 1.pat",  // パターン 1.pat
       "\xe3\x83\x91\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\xb3 1.pat"},
      {"\xef\xbd\xb6\xef\xbe\x97\xef\xbd\xb0", "\xef\xbd\xb6\xef\xbe\x97\xef\xbd\xb0"},  // ｶﾗｰ
      {std::string(199, 'n'), std::string(199, 'n')},
      // A character that no longer fits whole is not taken.
      {wide + "\xe3\x83\x91", wide},
  };
  Pattern saved;
  saved.place[0][0] = 2;
  saved.placestyle[0][0] = 1;
  saved.place[0][1] = 14;
  saved.placestyle[0][1] = 1;
  for (const auto& name : names) {
    // Colour 2 solid in cell (0, 0), colour 14 below it; save; clear; load back.
    std::vector<Key> keys = Headless::keysOf("3z\rPw\rsy");
    type(keys, name.typed);
    keys.push_back({kEnter, 0});
    for (const Key& k : Headless::keysOf("cyly")) keys.push_back(k);
    type(keys, name.typed);
    keys.push_back({kEnter, 0});
    const EditorRun r(keys);
    EXPECT_EQ(readFile(name.saved), writePattern(saved)) << name.saved;
    EXPECT_EQ(std::string(r.editor.filename), name.saved);
    EXPECT_EQ(r.editor.pattern.place[0][1], 14) << "loaded back: " << name.saved;
    EXPECT_EQ(r.text(67, 6, 10), std::string(10, ' ')) << name.saved;
  }
  EXPECT_EQ(listDirectory(".").size(), std::size(names));

  ASSERT_EQ(::fchdir(previous), 0);
  ::close(previous);
}

}  // namespace
}  // namespace patedit::test
