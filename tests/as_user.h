#pragma once
// Another user, as the kernel sees one: ids that no account or group of this machine
// has (nothing is added to the account files), taken by a forked child that runs the
// code under test and ends with its status.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace patedit::test {

struct Ids {
  uid_t uid;
  gid_t gid;
};

// The first unused user and group id, or with `skip` the one after so many others.
inline Ids unusedIds(int skip) {
  for (unsigned id = 52000; id < 60000; ++id) {
    if (::getpwuid(id) || ::getgrgid(id)) continue;
    if (skip-- == 0) return {id, id};
  }
  return {0, 0};
}

// Runs `body` in a child process as `user` (umask 022) and returns the status it ends
// with; 3 when the child could not become the user, 4 when `body` threw, -1 when no
// child ran. Needs root.
inline int runAs(Ids user, const std::function<int()>& body) {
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
      ::_exit(body());
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace patedit::test
