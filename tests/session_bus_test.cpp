// When libdbus would start a session bus of its own: only where none is given and none
// is at the user's usual place.
#include "session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A scratch directory, removed with what it holds.
struct Scratch {
  std::string dir;
  Scratch() {
    char name[] = "/tmp/session_bus_test.XXXXXX";
    dir = mkdtemp(name) ? name : "";
  }
  ~Scratch() {
    std::remove((dir + "/bus").c_str());
    rmdir(dir.c_str());
  }
};

// A listening socket at `path`; the descriptor, -1 when none could be made.
int listenAt(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return fd;
}

TEST(SessionBus, AGivenAddressIsUsedAsItIs) {
  EXPECT_FALSE(patedit::sessionBusWouldBeStarted("unix:path=/nowhere", nullptr));
  EXPECT_FALSE(patedit::sessionBusWouldBeStarted(patedit::kNoSessionBus, "/nowhere"));
}

TEST(SessionBus, WithoutAddressOnlyTheRuntimeDirectorysSocketCounts) {
  Scratch s;
  ASSERT_FALSE(s.dir.empty());
  EXPECT_TRUE(patedit::sessionBusWouldBeStarted(nullptr, nullptr));
  EXPECT_TRUE(patedit::sessionBusWouldBeStarted("", ""));
  EXPECT_TRUE(patedit::sessionBusWouldBeStarted(nullptr, s.dir.c_str()));  // no bus there
  // A plain file named bus is no bus.
  std::FILE* f = std::fopen((s.dir + "/bus").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(patedit::sessionBusWouldBeStarted("", s.dir.c_str()));
  std::remove((s.dir + "/bus").c_str());
  const int fd = listenAt(s.dir + "/bus");
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(patedit::sessionBusWouldBeStarted(nullptr, s.dir.c_str()));
  EXPECT_FALSE(patedit::sessionBusWouldBeStarted("", s.dir.c_str()));
  close(fd);
}

TEST(SessionBus, TheGuardSetsTheAddressOnlyWhereABusWouldBeStarted) {
  Scratch s;
  ASSERT_FALSE(s.dir.empty());
  setenv("XDG_RUNTIME_DIR", s.dir.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/given", 1);
  patedit::keepSessionBusFromStarting();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/given");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  patedit::keepSessionBusFromStarting();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), patedit::kNoSessionBus);
}

}  // namespace
