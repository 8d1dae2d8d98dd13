#pragma once

namespace tumblers::platform::sim {

// Brings the simulated Mac up, once per fresh Mac: its running apps and, on a real display, its menu
// bar and the private frameworks such a Mac has (their files under root and the classes they bring).
// Whatever can observe those (loading a framework, looking up a class) calls this first, so that no
// answer is given, and cached, before the Mac is there. Main actor; on another thread it does nothing.
void startMac();

} // namespace tumblers::platform::sim
