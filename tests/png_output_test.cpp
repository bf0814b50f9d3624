// Outputs patedit-png refuses, each with its reason in words: a read-only file (whoever
// runs the command, root too), a file the user may write but not read, a backup name
// already taken, another save writing the same file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "as_user.h"
#include "editor_fixture.h"
#include "pattern_file.h"
#include "png_command_fixture.h"
#include "preserving_write.h"

namespace patedit::test {
namespace {

using OutputTest = PngCommandTest;

// Runs patedit-png as `user` in a child process: its exit status, and in `said` what it
// wrote on standard error.
int runAsUser(Ids user, const std::vector<std::string>& args, std::string& said) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const int status = runAs(user, [&] {
    ::close(pipeFds[0]);
    std::FILE* err = ::fdopen(pipeFds[1], "w");
    std::FILE* out = std::tmpfile();
    const int s = pngCommand(args, stdin, out, err);
    std::fclose(err);
    return s;
  });
  ::close(pipeFds[1]);
  said.clear();
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  return status;
}

TEST_F(OutputTest, RefusedOutputsSayWhyInWords) {
  const bool root = ::geteuid() == 0;
  const Ids user = unusedIds(0);
  const Ids other = unusedIds(1);
  const std::string file = path("f.gpl");
  const std::string old = "not to be lost\n";
  int held = -1;  // the descriptor through which "another save" holds the file
  const struct {
    const char* what;
    bool asUser;  // run as an ordinary user, which needs root
    std::function<void()> setUp;
    std::string reason;
  } cases[] = {
      {"a read-only file of the runner's own (root on CI)", false,
       [&] { ASSERT_EQ(::chmod(file.c_str(), 0444), 0); },
       "cannot write: the file is read-only (no one may write it)"},
      {"another user's file that the user may write but not read", true,
       [&] {
         ASSERT_EQ(::chown(file.c_str(), other.uid, other.gid), 0);
         ASSERT_EQ(::chmod(file.c_str(), 0622), 0);
       },
       "cannot write: you may write this file but not read it"},
      {"a backup name already taken", false,
       [&] {
         fs::create_hard_link(file, dir / "twin.gpl");  // a second link: written in place
         writeFile(file + kBackupSuffix, "an earlier save's copy\n");
       },
       std::string("f.gpl") + kBackupSuffix + " is already there, left by an earlier save"},
      {"another save writing the same file", false,
       [&] {
         fs::create_hard_link(file, dir / "twin.gpl");
         held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(::flock(held, LOCK_EX), 0);
       },
       "cannot write: another save is writing this file now"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.asUser && !root) {
      std::printf("skipped, needs root to become another user: %s\n", k.what);
      continue;
    }
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    writeFile(file, old);
    k.setUp();
    const std::vector<std::string> args = {"--write-palette", file};
    std::string said;
    const int status = k.asUser ? runAsUser(user, args, said) : run(args);
    if (!k.asUser) said = stderrText;
    if (held >= 0) ::close(held);
    held = -1;
    EXPECT_EQ(status, kExitFailure) << said;
    EXPECT_NE(said.find(k.reason), std::string::npos) << said;
    for (const char* errnoText : {"Bad file descriptor", "File exists", "Permission denied"}) {
      EXPECT_EQ(said.find(errnoText), std::string::npos) << said;
    }
    EXPECT_EQ(readFile(file), old);
  }
}

// The editor's save says the same reasons in the window's title beside SAVE ERROR.
TEST_F(OutputTest, EditorSaveErrorSaysWhyInTheTitle) {
  const std::string file = path("p.pat");
  Pattern kept;
  kept.place[3][3] = 9;
  const std::string old = writePattern(kept);
  int held = -1;
  const struct {
    const char* what;
    std::function<void()> setUp;
    std::string reason;
  } cases[] = {
      {"a backup name already taken",
       [&] { writeFile(file + kBackupSuffix, old); },
       std::string("p.pat") + kBackupSuffix + " is already there, left by an earlier save"},
      {"another save writing the same file",
       [&] {
         held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(::flock(held, LOCK_EX), 0);
       },
       "another save is writing this file now"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    writeFile(file, old);
    fs::create_hard_link(file, dir / "twin.pat");  // a second link: written in place
    k.setUp();
    const EditorRun r("5\r" "sy" + file + "\r");
    if (held >= 0) ::close(held);
    held = -1;
    EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR");
    ASSERT_EQ(r.display.notes().size(), 1u);
    EXPECT_NE(r.display.notes()[0].find(k.reason), std::string::npos) << r.display.notes()[0];
    EXPECT_EQ(readFile(file), old);
  }
}

}  // namespace
}  // namespace patedit::test
