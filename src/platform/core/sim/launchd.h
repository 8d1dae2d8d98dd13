#pragma once

// What the simulated launchd and the daemons it starts agree on: launchd binds the Mach service's
// socket and hands it to the daemon as an inherited file descriptor, named in the daemon's environment
// together with the service.

namespace tumblers::platform::sim::launchd {

// The Mach service the daemon was started for.
inline constexpr const char* serviceVariable = "TUMBLERS_LAUNCHD_SERVICE";
// The number of the inherited file descriptor of the service's listening socket.
inline constexpr const char* socketVariable = "TUMBLERS_LAUNCHD_SOCKET";
// How long, in milliseconds, the daemon waits for its first client before it ends.
inline constexpr const char* idleExitVariable = "TUMBLERS_LAUNCHD_IDLE_EXIT";

} // namespace tumblers::platform::sim::launchd
