// Saving when things go wrong underneath: a save killed at any moment, a full or
// read-only file system, a directory that vanishes during the save; files a save must
// leave as they were (owner, mode, ACLs, attributes, links) or may not write at all,
// as root and as an ordinary user; and names that other programs find awkward.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "utf8.h"
#include "pattern_file.h"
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

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/patedit-faults-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  // Removes the temporary files that killed saves left behind; how many there were.
  int removeTemporaryFiles() const {
    int n = 0;
    for (const std::string& name : listDirectory(dir)) {
      if (name.rfind(".patedit-", 0) == 0) n += fs::remove(path(name));
    }
    return n;
  }

  std::string dir;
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
  EXPECT_EQ(r.editor.place[3][0], 10);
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

// ---- What a save keeps, and what it may not write -------------------------------

// Keys that paint cell (0, 0) in colour 2, style 1 and save to `name`.
std::string saveKeys(const std::string& name) { return "3z\rsy" + name + "\r"; }

// The file those keys save.
std::string savedBytes() {
  Pattern p;
  p.place[0][0] = 2;
  p.placestyle[0][0] = 1;
  return writePattern(p);
}

bool sawSaveError(const EditorRun& r) { return r.text(67, 6, 10) == "SAVE ERROR"; }

std::string backupOf(const std::string& name) { return name + kBackupSuffix; }

// What a save must keep of a file, its bytes apart, as one line that a failed
// comparison prints: inode (when asked for), owner, group, mode, links, and every
// extended attribute with its value, ACLs among them.
std::string describe(const std::string& path, bool withInode) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  std::ostringstream out;
  if (withInode) out << "inode " << st.st_ino << ", ";
  out << "owner " << st.st_uid << ":" << st.st_gid << ", mode " << std::oct << (st.st_mode & 07777)
      << std::dec << ", links " << st.st_nlink;
  std::string names(65536, '\0');
  const ssize_t n = ::llistxattr(path.c_str(), names.data(), names.size());
  std::vector<std::string> sorted;
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(names.c_str() + i)) + 1) {
    sorted.emplace_back(names.c_str() + i);
  }
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& name : sorted) {
    std::string value(65536, '\0');
    const ssize_t m = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    out << ", " << name << "=";
    for (ssize_t i = 0; i < m; ++i) {
      out << std::hex << (static_cast<unsigned>(value[i]) & 0xFF) << ".";
    }
    out << std::dec;
  }
  return out.str();
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An ACL as the kernel keeps it in system.posix_acl_access or _default: the owner
// rw-, the user `uid` rw-, the owning group r--, mask rw-, others r--.
std::string aclGranting(uid_t uid) {
  std::string acl;
  const auto put = [&acl](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const auto entry = [&put](uint16_t tag, uint16_t perm, uint32_t id) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  };
  put(2, 4);  // version
  entry(0x01, 6, ~0U);  // owner
  entry(0x02, 6, uid);  // a named user
  entry(0x04, 4, ~0U);  // owning group
  entry(0x10, 6, ~0U);  // mask
  entry(0x20, 4, ~0U);  // others
  return acl;
}

// Sets the extended attribute `name` of `path`. False where the scratch directory's
// file system has no attributes of that kind (user.* on an older tmpfs), which the
// log notes and the caller skips; any other refusal fails the test.
bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  if (::lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0) return true;
  if (errno != ENOTSUP) {
    ADD_FAILURE() << "cannot set " << name << " of " << path << ": " << std::strerror(errno);
  } else {
    std::printf("skipped: this file system has no %s\n", name);
  }
  return false;
}

// A user and group id that no account or group of this machine has: an ordinary user
// as the kernel sees one, without a line written to the account files. `skip` picks a
// second, different one.
struct Ids {
  uid_t uid;
  gid_t gid;
};
Ids unusedIds(int skip) {
  for (unsigned id = 52000; id < 60000; ++id) {
    if (::getpwuid(id) || ::getgrgid(id)) continue;
    if (skip-- == 0) return {id, id};
  }
  return {0, 0};
}

// A disk whose operation `op` fails with `error` at its `nth` call, and at every call
// after it too when `persistent`.
class FaultyDisk : public Disk {
 public:
  enum Op { kWrite, kSync, kTruncate, kRename, kSetAttribute };
  FaultyDisk(Op op, int nth, bool persistent, int error)
      : op_(op), nth_(nth), persistent_(persistent), error_(error) {}

  ssize_t write(int fd, const void* data, size_t size) override {
    return fails(kWrite) ? -1 : Disk::write(fd, data, size);
  }
  int fsync(int fd) override { return fails(kSync) ? -1 : Disk::fsync(fd); }
  int ftruncate(int fd, off_t size) override {
    return fails(kTruncate) ? -1 : Disk::ftruncate(fd, size);
  }
  int rename(const char* from, const char* to) override {
    return fails(kRename) ? -1 : Disk::rename(from, to);
  }
  int setxattr(int fd, const char* name, const void* value, size_t size) override {
    return fails(kSetAttribute) ? -1 : Disk::setxattr(fd, name, value, size);
  }
  // Whether the fault struck.
  bool struck() const { return calls_ >= nth_; }

 private:
  bool fails(Op op) {
    if (op != op_) return false;
    ++calls_;
    if (calls_ == nth_ || (persistent_ && calls_ > nth_)) {
      errno = error_;
      return true;
    }
    return false;
  }
  Op op_;
  int nth_;
  bool persistent_;
  int error_;
  int calls_ = 0;
};

// Files the save keeps as they were while giving them the new bytes, run by this
// process (root on CI; the cases that only root can set up are skipped otherwise).
TEST_F(FileFaults, SaveKeepsOwnerModeAclsAttributesAndLinks) {
  const bool root = ::geteuid() == 0;
  const Ids other = unusedIds(0);
  const struct {
    const char* what;
    bool needsRoot;
    std::function<void(const std::string&)> setUp;
    bool sameInode;  // written in place; otherwise replaced whole by a new file
  } cases[] = {
      {"mode, an ACL and attributes of every namespace", false,
       [&](const std::string& f) {
         ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
         // Whichever the file system has; the save must keep all of those.
         setAttribute(f, "user.patedit", "kept");
         setAttribute(f, "system.posix_acl_access", aclGranting(other.uid));
         if (root) {
           setAttribute(f, "security.patedit", "kept");
           setAttribute(f, "trusted.patedit", "kept");
         }
       },
       false},
      {"another owner and group, set-group-id", true,
       [&](const std::string& f) {
         ASSERT_EQ(::chown(f.c_str(), other.uid, other.gid), 0);
         ASSERT_EQ(::chmod(f.c_str(), 02750), 0);
       },
       false},
      {"read-only, which root may write", true,
       [](const std::string& f) { ASSERT_EQ(::chmod(f.c_str(), 0444), 0); }, false},
      {"two hard links", false,
       [this](const std::string& f) { ASSERT_EQ(::link(f.c_str(), path("twin").c_str()), 0); },
       true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.needsRoot && !root) {
      std::printf("skipped, needs root: %s\n", k.what);
      continue;
    }
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    const std::string file = path("f.pat");
    writeFile(file, generation(7));
    k.setUp(file);
    const std::string before = describe(file, k.sameInode);
    const ino_t inode = inodeOf(file);
    const size_t names = listDirectory(dir).size();

    const EditorRun r(saveKeys(file));
    EXPECT_FALSE(sawSaveError(r));
    EXPECT_EQ(readFile(file), savedBytes());
    EXPECT_EQ(describe(file, k.sameInode), before);
    if (k.sameInode) {
      EXPECT_EQ(readFile(path("twin")), savedBytes()) << "the other name shows the new bytes";
    } else {
      EXPECT_NE(inodeOf(file), inode) << "replaced by a new file";
    }
    EXPECT_EQ(listDirectory(dir).size(), names) << "no temporary file or backup is left";
  }
}

// A new file gets what a plain create in its directory gives: 0666 less the umask,
// or the directory's default ACL, and a set-group-id directory's group.
TEST_F(FileFaults, NewFileGetsWhatAPlainCreateGives) {
  const Ids other = unusedIds(0);
  const mode_t umaskBefore = ::umask(0);
  const struct {
    const char* what;
    std::function<void(const std::string&)> setUp;
  } dirs[] = {
      {"plain directory", [](const std::string&) {}},
      {"directory with a default ACL",
       [&](const std::string& d) {
         setAttribute(d, "system.posix_acl_default", aclGranting(other.uid));
       }},
      {"set-group-id directory of another group",
       [&](const std::string& d) {
         if (::geteuid() != 0) return;  // only root can give it to another group
         ASSERT_EQ(::chown(d.c_str(), 0, other.gid), 0);
         ASSERT_EQ(::chmod(d.c_str(), 02775), 0);
       }},
  };
  int index = 0;
  for (const auto& d : dirs) {
    for (const mode_t mask : {022, 077, 0, 027}) {
      SCOPED_TRACE(std::string(d.what) + ", umask " + std::to_string(mask));
      const std::string sub = path("d" + std::to_string(index++));
      ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
      d.setUp(sub);
      ::umask(mask);
      const EditorRun r(saveKeys(sub + "/new.pat"));
      const int fd = ::open((sub + "/plain").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      ::umask(0);
      ASSERT_GE(fd, 0);
      ::close(fd);
      EXPECT_FALSE(sawSaveError(r));
      EXPECT_EQ(readFile(sub + "/new.pat"), savedBytes());
      EXPECT_EQ(describe(sub + "/new.pat", false), describe(sub + "/plain", false));
      EXPECT_EQ(listDirectory(sub).size(), 2u);
    }
  }
  ::umask(umaskBefore);
}

// Saves by an ordinary user: a child process takes ids that no account has (nothing
// is added to the machine's account files), then runs the editor.
class AsOrdinaryUser : public FileFaults {
 protected:
  void SetUp() override {
    FileFaults::SetUp();
    if (::geteuid() != 0) {
      GTEST_SKIP() << "only root can become another user and give files to others";
    }
    user = unusedIds(0);
    other = unusedIds(1);
    ASSERT_NE(user.uid, 0U);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  }

  // Saves to `name` through the editor as `user`, with `disk` when given: 1 when the
  // editor showed SAVE ERROR, 0 when it did not, anything else when the child failed.
  int saveAsUser(const std::string& name, Disk* disk = nullptr) const {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
          ::setresuid(user.uid, user.uid, user.uid) != 0) {
        ::_exit(3);
      }
      ::umask(022);
      // The child must end here, whatever happens: never run on as the test program.
      try {
        const EditorRun r(saveKeys(name), disk);
        ::_exit(sawSaveError(r) ? 1 : 0);
      } catch (...) {
        ::_exit(4);
      }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  Ids user{}, other{};
};

// Every case ends with the file the same inode, owner, group, mode and attributes, and
// nothing new beside it: either refused, or given the new bytes in place.
TEST_F(AsOrdinaryUser, SaveNeverTakesAFileOverAndWritesOnlyWhereItMay) {
  enum Owner { kUser, kRoot };
  enum Extra { kNothing, kAclForUser, kSecurityAttribute, kForeignGroup, kSecondLink };
  const struct {
    const char* what;
    Owner dirOwner;
    mode_t dirMode;
    Owner fileOwner;
    mode_t fileMode;
    Extra extra;
    bool saved;  // false: SAVE ERROR and the old bytes
  } cases[] = {
      {"read-only file of the user's own", kUser, 0755, kUser, 0444, kNothing, false},
      {"root's file the user may not write, world-writable directory", kRoot, 0777, kRoot, 0644,
       kNothing, false},
      {"root's file the user may not write, sticky directory", kRoot, 01777, kRoot, 0644,
       kNothing, false},
      {"root's file the user may write", kRoot, 0777, kRoot, 0666, kNothing, true},
      {"root's file the user may write, sticky directory", kRoot, 01777, kRoot, 0666, kNothing,
       true},
      {"root's file the user may write through an ACL", kRoot, 0777, kRoot, 0644, kAclForUser,
       true},
      {"the user's file in the user's directory without write permission", kUser, 0555, kUser,
       0644, kNothing, true},
      {"the user's file in root's directory", kRoot, 0755, kUser, 0644, kNothing, true},
      {"an attribute the user cannot set", kUser, 0755, kUser, 0644, kSecurityAttribute, true},
      {"a group the user is not in", kUser, 0755, kUser, 0664, kForeignGroup, true},
      {"a second link", kUser, 0755, kUser, 0644, kSecondLink, true},
      // Written in place, its old bytes could not be put back.
      {"a second link to a file the user may write but not read", kUser, 0755, kUser, 0200,
       kSecondLink, false},
  };
  int index = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string sub = path("d" + std::to_string(index++));
    const std::string file = sub + "/f.pat";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    writeFile(file, generation(7));
    const uid_t fileUid = k.fileOwner == kUser ? user.uid : 0;
    const gid_t ownGid = k.fileOwner == kUser ? user.gid : 0;
    const gid_t fileGid = k.extra == kForeignGroup ? other.gid : ownGid;
    ASSERT_EQ(::chown(file.c_str(), fileUid, fileGid), 0);
    ASSERT_EQ(::chmod(file.c_str(), k.fileMode), 0);
    if (k.extra == kAclForUser &&
        !setAttribute(file, "system.posix_acl_access", aclGranting(user.uid))) {
      continue;
    }
    if (k.extra == kSecurityAttribute && !setAttribute(file, "security.patedit", "kept")) continue;
    if (k.extra == kSecondLink) {
      ASSERT_EQ(::link(file.c_str(), (sub + "/twin.pat").c_str()), 0);
    }
    if (k.dirOwner == kUser) {
      ASSERT_EQ(::chown(sub.c_str(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(::chmod(sub.c_str(), k.dirMode), 0);
    const std::string before = describe(file, true);

    EXPECT_EQ(saveAsUser(file), k.saved ? 0 : 1);
    EXPECT_EQ(readFile(file), k.saved ? savedBytes() : generation(7));
    EXPECT_EQ(describe(file, true), before);
    EXPECT_EQ(listDirectory(sub).size(), k.extra == kSecondLink ? 2u : 1u)
        << "no temporary file or backup is left";
  }
}

// In a directory the user may not write there is no room for a backup: the old bytes
// are kept in memory, and put back when the new ones cannot be written.
TEST_F(AsOrdinaryUser, InPlaceSaveWithoutRoomForABackupPutsTheOldBytesBack) {
  const std::string sub = path("locked");
  const std::string file = sub + "/f.pat";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  writeFile(file, generation(7));
  ASSERT_EQ(::chown(file.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chown(sub.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  for (const auto op : {FaultyDisk::kWrite, FaultyDisk::kTruncate, FaultyDisk::kSync}) {
    SCOPED_TRACE(op);
    FaultyDisk disk(op, 1, false, EIO);
    EXPECT_EQ(saveAsUser(file, &disk), 1);
    EXPECT_EQ(readFile(file), generation(7));
  }
  EXPECT_EQ(listDirectory(sub).size(), 1u);
  // Without a fault the same save goes through.
  EXPECT_EQ(saveAsUser(file), 0);
  EXPECT_EQ(readFile(file), savedBytes());
}

// A file bind-mounted onto another cannot be renamed over (EBUSY); in a directory on a
// read-only file system no file can be made beside it (EROFS), not even a backup.
TEST_F(FileFaults, BindMountedFileIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounts need root";
  // Whatever fails, nothing stays mounted: the later mounts first.
  struct Unmount {
    std::vector<std::string> points;
    ~Unmount() {
      for (auto p = points.rbegin(); p != points.rend(); ++p) ::umount2(p->c_str(), MNT_DETACH);
    }
  } unmount;
  for (const bool readOnlyDirectory : {false, true}) {
    SCOPED_TRACE(readOnlyDirectory ? "in a read-only directory" : "in a writable directory");
    const std::string source = path("source.pat");
    const std::string sub = path(readOnlyDirectory ? "ro" : "rw");
    const std::string mounted = sub + "/mounted.pat";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    if (readOnlyDirectory &&
        ::mount("patedit-test", sub.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    if (readOnlyDirectory) unmount.points.push_back(sub);
    writeFile(source, generation(3));
    writeFile(mounted, generation(4));
    if (::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    }
    unmount.points.push_back(mounted);
    if (readOnlyDirectory) {
      ASSERT_EQ(::mount(nullptr, sub.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
          << std::strerror(errno);
    }
    const EditorRun r(saveKeys(mounted));
    const std::string seen = readFile(mounted);
    const size_t names = listDirectory(sub).size();
    ASSERT_EQ(::umount2(mounted.c_str(), MNT_DETACH), 0);
    unmount.points.pop_back();
    EXPECT_FALSE(sawSaveError(r));
    EXPECT_EQ(seen, savedBytes());
    EXPECT_EQ(readFile(source), savedBytes()) << "the mounted file itself got the bytes";
    EXPECT_EQ(readFile(mounted), generation(4)) << "the file under the mount is untouched";
    EXPECT_EQ(names, 1u) << "no temporary file or backup is left";
    if (readOnlyDirectory) {
      ASSERT_EQ(::umount2(sub.c_str(), MNT_DETACH), 0);
      unmount.points.pop_back();
    }
  }
}

// Faults that a real file system gives only rarely, through the disk seam: when the
// file cannot be replaced whole without loss, the save writes it in place.
TEST_F(FileFaults, SaveWritesInPlaceWhenReplacingWouldFailOrLose) {
  const struct {
    const char* what;
    FaultyDisk::Op op;
    int error;
  } cases[] = {
      {"the rename gives EBUSY, as over a bind mount", FaultyDisk::kRename, EBUSY},
      {"an attribute that cannot be copied (ENOTSUP)", FaultyDisk::kSetAttribute, ENOTSUP},
      {"an attribute that cannot be copied (EPERM)", FaultyDisk::kSetAttribute, EPERM},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string file = path("f.pat");
    writeFile(file, generation(7));
    const bool attribute = setAttribute(file, "user.patedit", "kept");
    if (!attribute && k.op == FaultyDisk::kSetAttribute) continue;
    const std::string before = describe(file, true);
    FaultyDisk disk(k.op, 1, true, k.error);
    const EditorRun r(saveKeys(file), &disk);
    EXPECT_TRUE(disk.struck());
    EXPECT_FALSE(sawSaveError(r));
    EXPECT_EQ(readFile(file), savedBytes());
    EXPECT_EQ(describe(file, true), before);
    EXPECT_EQ(listDirectory(dir).size(), 1u) << "no temporary file or backup is left";
  }
}

// Every write, truncation and sync of an in-place save (of a file with two links)
// failing in turn, once or from then on: the file ends with the new bytes, or shows
// SAVE ERROR with the old bytes put back; only when putting them back failed too is
// the backup left, holding the old bytes.
TEST_F(FileFaults, InPlaceSaveThatFailsPutsTheOldBytesBack) {
  const std::string file = path("f.pat");
  const std::string twin = path("twin.pat");
  int restored = 0;
  int backupsLeft = 0;
  for (const auto op : {FaultyDisk::kWrite, FaultyDisk::kTruncate, FaultyDisk::kSync}) {
    for (int nth = 1; nth <= 5; ++nth) {
      for (const bool persistent : {false, true}) {
        SCOPED_TRACE("operation " + std::to_string(op) + ", call " + std::to_string(nth) +
                     (persistent ? " on" : " only"));
        fs::remove_all(dir);
        ASSERT_TRUE(fs::create_directory(dir));
        writeFile(file, generation(7));
        ASSERT_EQ(::link(file.c_str(), twin.c_str()), 0);
        FaultyDisk disk(op, nth, persistent, EIO);
        const EditorRun r(saveKeys(file), &disk);
        EXPECT_EQ(inodeOf(file), inodeOf(twin)) << "still one file";
        const bool backup = fs::exists(backupOf(file));
        if (!sawSaveError(r)) {
          EXPECT_EQ(readFile(file), savedBytes());
          EXPECT_FALSE(backup);
        } else if (backup) {
          EXPECT_TRUE(persistent) << "one fault never keeps the old bytes from coming back";
          EXPECT_EQ(readFile(backupOf(file)), generation(7));
          ++backupsLeft;
        } else {
          EXPECT_EQ(readFile(file), generation(7));
          ++restored;
        }
        EXPECT_EQ(listDirectory(dir).size(), backup ? 3u : 2u) << "no temporary file is left";
      }
    }
  }
  EXPECT_GT(restored, 0);
  EXPECT_GT(backupsLeft, 0);
}

// A backup that an interrupted save left may hold the only whole copy: no later save
// replaces it, and the file is not written while it stands.
TEST_F(FileFaults, BackupLeftByAnInterruptedSaveIsNeverOverwritten) {
  const std::string file = path("f.pat");
  writeFile(file, generation(7));
  ASSERT_EQ(::link(file.c_str(), path("twin.pat").c_str()), 0);
  writeFile(backupOf(file), generation(5));
  const EditorRun r(saveKeys(file));
  EXPECT_TRUE(sawSaveError(r));
  EXPECT_EQ(readFile(file), generation(7));
  EXPECT_EQ(readFile(backupOf(file)), generation(5));
  EXPECT_EQ(listDirectory(dir).size(), 3u);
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
    ASSERT_EQ(inodeOf(name), inodeOf(twin)) << "round " << round;
    const std::string backup = backupOf(name);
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
    EXPECT_EQ(r.editor.place[0][1], 14) << "loaded back: " << name.saved;
    EXPECT_EQ(r.text(67, 6, 10), std::string(10, ' ')) << name.saved;
  }
  EXPECT_EQ(listDirectory(".").size(), std::size(names));

  ASSERT_EQ(::fchdir(previous), 0);
  ::close(previous);
}

}  // namespace
}  // namespace patedit::test
