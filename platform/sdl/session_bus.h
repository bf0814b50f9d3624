#pragma once
// SDL connects to the D-Bus session bus when it starts, and libdbus starts a bus of its
// own (dbus-launch and a dbus-daemon, which outlive the program) when it finds none.
// The window starts nothing that outlives it, so where no bus can be found it tells
// libdbus that there is none.
namespace patedit {

// True when libdbus would have to start a session bus: no bus address is given and
// the user's bus is not at its usual place, the socket `bus` in the runtime directory.
// `address` and `runtimeDir` are the environment's values, null when unset.
bool sessionBusWouldBeStarted(const char* address, const char* runtimeDir);

// Before SDL starts: where a bus would be started, sets DBUS_SESSION_BUS_ADDRESS to an
// address that names no bus, so that libdbus fails at once and SDL goes without one.
void keepSessionBusFromStarting();

// The address that names no bus.
inline constexpr char kNoSessionBus[] = "disabled:";

}  // namespace patedit
