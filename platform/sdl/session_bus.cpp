/*
 * Decides from two environment values and one stat call whether a session bus is at hand, and
 * overrides the address variable only when none is.
 */
#include "session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace patedit {

bool sessionBusWouldBeStarted(const char* address, const char* runtimeDir) {
  if (address && *address) return false;
  if (!runtimeDir || !*runtimeDir) return true;
  // libdbus takes this socket when it is the user's own.
  const std::string bus = std::string(runtimeDir) + "/bus";
  struct stat st {};
  // stat follows symbolic links, so a link to the user's own socket counts; a failed stat counts
  // as no bus.
  return !(stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid());
}

void keepSessionBusFromStarting() {
  if (sessionBusWouldBeStarted(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                               std::getenv("XDG_RUNTIME_DIR")))
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}

}  // namespace patedit
