// Saving that keeps every file it touches as it was: owner, group, mode, ACLs,
// extended attributes and hard links; that never writes a file the user may not
// write; and that writes in place, keeping the old bytes, where a new file could not
// keep all that. As root and as an ordinary user, and with faults through the disk
// seam where a real file system gives them only rarely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "as_user.h"
#include "editor_fixture.h"
#include "pattern_file.h"
#include "scratch_test.h"
#include "test_files.h"

namespace patedit::test {
namespace {

namespace fs = std::filesystem;

// A pattern file other than the one the save writes: every cell colour n, style 1.
std::string patternOf(int n) {
  Pattern p;
  for (auto& column : p.place) std::fill(std::begin(column), std::end(column), static_cast<int16_t>(n));
  for (auto& column : p.placestyle) std::fill(std::begin(column), std::end(column), int16_t{1});
  return writePattern(p);
}

using SaveKeeps = ScratchTest;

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

// A disk whose operation `op` fails with `error` at its `nth` call, and at every call
// after it too when `persistent`.
class FaultyDisk : public Disk {
 public:
  enum Op { kWrite, kSync, kTruncate, kRename, kSetAttribute, kRenameNoReplace, kChmod, kChown };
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
  int renameNoReplace(int dirFd, const char* from, const char* to) override {
    return fails(kRenameNoReplace) ? -1 : Disk::renameNoReplace(dirFd, from, to);
  }
  int fchmod(int fd, mode_t mode) override { return fails(kChmod) ? -1 : Disk::fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override {
    return fails(kChown) ? -1 : Disk::fchown(fd, owner, group);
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
TEST_F(SaveKeeps, OwnerGroupModeAclsAttributesAndLinks) {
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
    writeFile(file, patternOf(7));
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
TEST_F(SaveKeeps, NewFileGetsWhatAPlainCreateGives) {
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

// Saves by an ordinary user: a child process takes ids that no account has, then runs
// the editor.
class AsOrdinaryUser : public SaveKeeps {
 protected:
  void SetUp() override {
    SaveKeeps::SetUp();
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
    return runAs(user, [&] { return sawSaveError(EditorRun(saveKeys(name), disk)) ? 1 : 0; });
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
    writeFile(file, patternOf(7));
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
    EXPECT_EQ(readFile(file), k.saved ? savedBytes() : patternOf(7));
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
  writeFile(file, patternOf(7));
  ASSERT_EQ(::chown(file.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chown(sub.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  for (const auto op : {FaultyDisk::kWrite, FaultyDisk::kTruncate, FaultyDisk::kSync}) {
    SCOPED_TRACE(op);
    FaultyDisk disk(op, 1, false, EIO);
    EXPECT_EQ(saveAsUser(file, &disk), 1);
    EXPECT_EQ(readFile(file), patternOf(7));
  }
  EXPECT_EQ(listDirectory(sub).size(), 1u);
  // Without a fault the same save goes through.
  EXPECT_EQ(saveAsUser(file), 0);
  EXPECT_EQ(readFile(file), savedBytes());
}

// A file bind-mounted onto another cannot be renamed over (EBUSY); in a directory on a
// read-only file system no file can be made beside it (EROFS), not even a backup.
TEST_F(SaveKeeps, BindMountedFileIsWrittenInPlace) {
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
    writeFile(source, patternOf(3));
    writeFile(mounted, patternOf(4));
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
    EXPECT_EQ(readFile(mounted), patternOf(4)) << "the file under the mount is untouched";
    EXPECT_EQ(names, 1u) << "no temporary file or backup is left";
    if (readOnlyDirectory) {
      ASSERT_EQ(::umount2(sub.c_str(), MNT_DETACH), 0);
      unmount.points.pop_back();
    }
  }
}

// Faults that a real file system gives only rarely, through the disk seam: when the
// file cannot be replaced whole without loss, the save writes it in place.
TEST_F(SaveKeeps, SaveWritesInPlaceWhenReplacingWouldFailOrLose) {
  const struct {
    const char* what;
    FaultyDisk::Op op;
    int error;
  } cases[] = {
      {"the rename gives EBUSY, as over a bind mount", FaultyDisk::kRename, EBUSY},
      {"an attribute that cannot be copied (ENOTSUP)", FaultyDisk::kSetAttribute, ENOTSUP},
      {"an attribute that cannot be copied (EPERM)", FaultyDisk::kSetAttribute, EPERM},
      {"the mode cannot be given (EPERM)", FaultyDisk::kChmod, EPERM},
      {"the owner cannot be given (EPERM)", FaultyDisk::kChown, EPERM},
  };
  const Ids other = unusedIds(0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string file = path("f.pat");
    writeFile(file, patternOf(7));
    // The owner is given only where it differs from the new file's.
    if (k.op == FaultyDisk::kChown) {
      if (::geteuid() != 0) continue;
      ASSERT_EQ(::chown(file.c_str(), other.uid, other.gid), 0);
    }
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

// The backup's last step, its rename to NAME.patedit-backup, failing: a failure of the
// disk stops the save with the file as it was; a file system that cannot rename without
// replacing (EINVAL) leaves the old bytes in memory only, and the save goes on.
TEST_F(SaveKeeps, BackupRenameThatFailsStopsTheSaveOrKeepsTheOldBytesInMemory) {
  const std::string file = path("f.pat");
  const std::string twin = path("twin.pat");
  for (const int error : {EIO, ENOSPC, EINVAL}) {
    SCOPED_TRACE(std::strerror(error));
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    writeFile(file, patternOf(7));
    ASSERT_EQ(::link(file.c_str(), twin.c_str()), 0);
    FaultyDisk disk(FaultyDisk::kRenameNoReplace, 1, true, error);
    const EditorRun r(saveKeys(file), &disk);
    EXPECT_TRUE(disk.struck());
    const bool saved = error == EINVAL;
    EXPECT_EQ(sawSaveError(r), !saved);
    EXPECT_EQ(readFile(file), saved ? savedBytes() : patternOf(7));
    EXPECT_EQ(inodeOf(file), inodeOf(twin)) << "still one file";
    EXPECT_EQ(listDirectory(dir).size(), 2u) << "no temporary file or backup is left";
  }
}

// Every write, truncation and sync of an in-place save (of a file with two links)
// failing in turn, once or from then on: the file ends with the new bytes, or shows
// SAVE ERROR with the old bytes put back; only when putting them back failed too is
// the backup left, holding the old bytes.
TEST_F(SaveKeeps, InPlaceSaveThatFailsPutsTheOldBytesBack) {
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
        writeFile(file, patternOf(7));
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
          EXPECT_EQ(readFile(backupOf(file)), patternOf(7));
          ++backupsLeft;
        } else {
          EXPECT_EQ(readFile(file), patternOf(7));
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
TEST_F(SaveKeeps, BackupLeftByAnInterruptedSaveIsNeverOverwritten) {
  const std::string file = path("f.pat");
  writeFile(file, patternOf(7));
  ASSERT_EQ(::link(file.c_str(), path("twin.pat").c_str()), 0);
  writeFile(backupOf(file), patternOf(5));
  const EditorRun r(saveKeys(file));
  EXPECT_TRUE(sawSaveError(r));
  EXPECT_EQ(readFile(file), patternOf(7));
  EXPECT_EQ(readFile(backupOf(file)), patternOf(5));
  EXPECT_EQ(listDirectory(dir).size(), 3u);
}

}  // namespace
}  // namespace patedit::test
