#pragma once

namespace tumblers {

// The volume of alert sounds, in percent.
struct AlertVolume {
    // From the global preference "com.apple.sound.beep.volume"; 100 when it is unset or no number.
    static int current();

    // Sets it through System Events, clamped to 0…100. Throws the TumblerError of the script.
    static void set(int percent);
};

} // namespace tumblers
