#pragma once

namespace tumblers::platform::sim {

// The hearing framework with its background sounds: the settings object (sounds off, the first sound
// chosen, volume 0.6) and sixteen sounds of the system's groups. A Mac on a real display has it.
void installBackgroundSounds();

} // namespace tumblers::platform::sim
