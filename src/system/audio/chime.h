#pragma once

#include <functional>

namespace tumblers {

// The short sounds of the clocks.
struct Chime {
    enum class Kind { timerEnd, nudge, hourly };

    // Plays the kind's sound unless alert sounds are muted. Main actor.
    static void play(Kind kind);

    // Tells whether the alertSounds tumbler ("Mute Alert Sounds") is on; the store installs it
    // when it is created. Until then alert sounds count as not muted.
    static void setMutedCheck(std::function<bool()> isMuted);
};

} // namespace tumblers
