#pragma once

#include <functional>

namespace tumblers::platform::sim {

// How many clients a listener checks at once; further connections wait in the socket's queue.
inline constexpr int maximumPeerChecks = 8;

// Runs `hook` on a connection's thread just before the listener checks the client (tests hold checks
// with it); empty for none.
void setPeerCheckHook(std::function<void()> hook);

} // namespace tumblers::platform::sim
