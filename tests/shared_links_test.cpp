// No write goes through another user's symbolic link in a sticky world-writable
// directory (as /tmp is), whatever the machine's fs.protected_symlinks says: not the
// editor's save, not patedit-png's outputs (named or beside the input), --import's,
// --write-palette's, nor F12's pictures. A user's own link there, or the directory
// owner's, is followed as anywhere else. As root (this process) and as an ordinary
// user (a forked child), with a link to a file and a link that points nowhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "as_user.h"
#include "editor_fixture.h"
#include "palette.h"
#include "pattern_file.h"
#include "png_command.h"
#include "scratch_test.h"
#include "screenshot.h"
#include "test_files.h"

namespace patedit::test {
namespace {

namespace fs = std::filesystem;

// A pattern file's bytes: the editor never saves over a file that is not one.
constexpr char kOld[] = "16 3 3 ";

// The whole of what the command wrote on standard error.
std::string errorsOf(const std::vector<std::string>& args, int& status) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  status = pngCommand(args, in, out, err);
  std::rewind(err);
  std::string text;
  for (int ch; (ch = std::fgetc(err)) != EOF;) text += static_cast<char>(ch);
  for (std::FILE* f : {in, out, err}) std::fclose(f);
  return text;
}

// One way of writing: `write` writes to `link` and returns 0 when it wrote, 1 when
// it refused with a message that names the link, 2 when it refused without one.
struct Writer {
  const char* what;
  const char* name;  // of the link in the shared directory
  bool folder;       // the link stands for a folder written into, not for the file
  const char* input;  // a pattern file read beside the link, or none
  std::function<int(const std::string& link)> write;
};

// patedit-png with `args`, the link last: 0, or 1 when its message names the link.
int tool(std::vector<std::string> args, const std::string& link) {
  args.push_back(link);
  int status = 0;
  const std::string errors = errorsOf(args, status);
  if (status == 0) return 0;
  return errors.find(link + ": not followed") != std::string::npos ? 1 : 2;
}

class SharedLinks : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);  // for the ordinary user
    Pattern p;
    p.place[3][4] = 9;
    p.placestyle[3][4] = 1;
    ASSERT_TRUE(writeFile(path("in.pat"), writePattern(p)));
    int status = 0;
    errorsOf({path("in.pat"), path("in.png")}, status);
    ASSERT_EQ(status, 0);
    user = unusedIds(0);
    other = unusedIds(1);
  }

  std::vector<Writer> writers() const {
    const std::string in = path("in.pat");
    const std::string png = path("in.png");
    return {
        {"the editor's save", "saved.pat", false, nullptr,
         [](const std::string& link) {
           const EditorRun r("3z\rsy" + link + "\r");
           return r.text(67, 6, 10) == "SAVE ERROR" ? 1 : 0;
         }},
        {"patedit-png's picture", "out.png", false, nullptr,
         [in](const std::string& link) { return tool({in}, link); }},
        {"patedit-png's C source", "out.c", false, nullptr,
         [in](const std::string& link) { return tool({"--format", "c", in}, link); }},
        {"patedit-png --import", "imported.pat", false, nullptr,
         [png](const std::string& link) { return tool({"--import", png}, link); }},
        {"patedit-png --write-palette", "colours.gpl", false, nullptr,
         [](const std::string& link) { return tool({"--write-palette"}, link); }},
        // The input beside the link, as `patedit-png /tmp/NAME.pat` has it.
        {"patedit-png's picture beside its input", "beside.png", false, "beside.pat",
         [](const std::string& link) {
           const std::string input = link.substr(0, link.size() - 4) + ".pat";
           int status = 0;
           const std::string errors = errorsOf({input}, status);
           if (status == 0) return 0;
           return errors.find(link + ": not followed") != std::string::npos ? 1 : 2;
         }},
        {"F12's picture", "pictures", true, nullptr,
         [](const std::string& link) {
           const ScreenshotResult r = saveScreenshot(
               link, "shot.png", std::vector<uint8_t>(640 * 400, 3), defaultPalette());
           if (r.ok) return 0;
           return r.error.find(link + ": not followed") != std::string::npos ? 1 : 2;
         }},
    };
  }

  Ids user{}, other{};
};

// Who owns the link and the shared directory, and who writes.
enum Who { kRoot, kUser, kOther };

TEST_F(SharedLinks, OnlyTheUsersOwnOrTheDirectoryOwnersLinkIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other users";
  const struct {
    const char* what;
    Who writer;
    Who dirOwner;
    mode_t dirMode;
    Who linkOwner;
    bool followed;
  } cases[] = {
      {"root, another user's link, sticky world-writable", kRoot, kRoot, 01777, kOther, false},
      {"root, its own link there", kRoot, kRoot, 01777, kRoot, true},
      {"root, the directory owner's link", kRoot, kOther, 01777, kOther, true},
      {"root, another user's link, not sticky", kRoot, kRoot, 0777, kOther, true},
      {"root, another user's link, sticky, not world-writable", kRoot, kRoot, 01775, kOther, true},
      {"a user, another user's link, sticky world-writable", kUser, kRoot, 01777, kOther, false},
      {"a user, root's link in root's directory", kUser, kRoot, 01777, kRoot, true},
      {"a user, the user's own link", kUser, kRoot, 01777, kUser, true},
  };
  const auto idOf = [this](Who who) { return who == kRoot ? Ids{0, 0} : who == kUser ? user : other; };
  for (const auto& k : cases) {
    for (const Writer& w : writers()) {
      for (const bool dangling : {false, true}) {
        if (dangling && w.folder) continue;  // no folder is created for a picture
        SCOPED_TRACE(std::string(k.what) + ": " + w.what + (dangling ? ", link to nothing" : ""));
        const std::string shared = path("shared");
        const std::string target = path("target");
        fs::remove_all(shared);
        fs::remove_all(target);
        ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
        ASSERT_EQ(::chown(target.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
        const std::string link = shared + "/" + w.name;
        const std::string aim = target + "/" + (dangling ? "new" : "old");
        if (w.folder) {
          ASSERT_EQ(::mkdir(aim.c_str(), 0755), 0);
          ASSERT_EQ(::chown(aim.c_str(), user.uid, user.gid), 0);
        } else if (!dangling) {
          ASSERT_TRUE(writeFile(aim, kOld));
          ASSERT_EQ(::chown(aim.c_str(), user.uid, user.gid), 0);
        }
        if (w.input) fs::copy_file(path("in.pat"), shared + "/" + w.input);
        ASSERT_EQ(::symlink(aim.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), idOf(k.linkOwner).uid, idOf(k.linkOwner).gid), 0);
        ASSERT_EQ(::chown(shared.c_str(), idOf(k.dirOwner).uid, idOf(k.dirOwner).gid), 0);
        ASSERT_EQ(::chmod(shared.c_str(), k.dirMode), 0);
        const std::vector<std::string> sharedBefore = listDirectory(shared);

        const int result =
            k.writer == kRoot ? w.write(link) : runAs(user, [&] { return w.write(link); });

        EXPECT_EQ(result, k.followed ? 0 : 1);
        EXPECT_EQ(listDirectory(shared), sharedBefore) << "nothing is made beside the link";
        EXPECT_EQ(fs::is_symlink(link), true);
        if (w.folder) {
          EXPECT_EQ(listDirectory(aim).size(), k.followed ? 1U : 0U);
        } else if (dangling) {
          EXPECT_EQ(fs::exists(aim), k.followed) << "a link to nothing creates its file only when followed";
        } else {
          EXPECT_EQ(readFile(aim) != kOld, k.followed);
        }
        EXPECT_EQ(listDirectory(target).size(), dangling && !k.followed ? 0U : 1U);
      }
    }
  }
}

// The rule holds for a link on the way too, not only for the file's own name.
TEST_F(SharedLinks, AnotherUsersLinkToAFolderOnTheWayIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other users";
  const std::string shared = path("shared");
  const std::string target = path("target");
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  const std::string link = shared + "/folder";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), other.uid, other.gid), 0);
  const EditorRun r("3z\rsy" + link + "/x.pat\r");
  EXPECT_EQ(r.text(67, 6, 10), "SAVE ERROR");
  int status = 0;
  const std::string errors = errorsOf({path("in.pat"), link + "/../x.png"}, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors, "patedit-png: " + link + "/../x.png: cannot write: " + link +
                        ": not followed: a symbolic link of another user in a sticky "
                        "world-writable directory\n");
  EXPECT_TRUE(listDirectory(target).empty());
  EXPECT_EQ(listDirectory(shared), std::vector<std::string>{"folder"});
}

// A link the rule allows is followed as the kernel follows it: ".." after it leads to
// the parent of where it points, and a link to a link is followed on.
TEST_F(SharedLinks, AFollowedLinkLeadsWhereTheKernelWouldLeadTheName) {
  ASSERT_TRUE(fs::create_directories(path("t/sub")));
  ASSERT_EQ(::symlink(path("t/sub").c_str(), path("a").c_str()), 0);
  ASSERT_EQ(::symlink("a/../y.pat", path("b").c_str()), 0);
  for (const char* name : {"a/../x.pat", "b"}) {
    SCOPED_TRACE(name);
    const EditorRun r("3z\rsy" + path(name) + "\r");
    EXPECT_NE(r.text(67, 6, 10), "SAVE ERROR");
  }
  EXPECT_EQ(listDirectory(path("t")), (std::vector<std::string>{"sub", "x.pat", "y.pat"}));
  EXPECT_TRUE(fs::is_symlink(path("b")));
}

// A chain of links as long as the kernel follows (40) is followed to its end; one link
// more is refused as the kernel refuses it (ELOOP), and nothing is written.
TEST_F(SharedLinks, AChainOfLinksIsFollowedAsFarAsTheKernelFollowsOne) {
  ASSERT_TRUE(fs::create_directories(path("t")));
  for (const int links : {40, 41}) {
    SCOPED_TRACE(links);
    const std::string end = "t/end" + std::to_string(links) + ".pat";
    std::string first = path(end);
    for (int i = links - 1; i >= 0; --i) {
      const std::string link = path("c" + std::to_string(links) + "-" + std::to_string(i));
      ASSERT_EQ(::symlink(first.c_str(), link.c_str()), 0);
      first = link;
    }
    const EditorRun r("3z\rsy" + first + "\r");
    EXPECT_EQ(r.text(67, 6, 10) == "SAVE ERROR", links > 40);
    EXPECT_EQ(fs::exists(path(end)), links <= 40);
  }
  EXPECT_EQ(listDirectory(path("t")), std::vector<std::string>{"end40.pat"});
}

}  // namespace
}  // namespace patedit::test
