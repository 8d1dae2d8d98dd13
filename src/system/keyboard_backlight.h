#pragma once

namespace tumblers {

// The keyboard backlight. So far only the level the user chose for the dimmed backlight.
struct KeyboardBacklight {
    // The user's stored level in percent, 0...100: "keyboardPercent" of the app's defaults when it
    // holds a number, else the older "keyboardLevel" word ("low" 10, "medium" 30, anything else 0).
    static double savedLevel();
};

} // namespace tumblers
