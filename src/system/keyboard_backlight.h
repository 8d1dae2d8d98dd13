#pragma once

#include <optional>

namespace tumblers {

// The keyboard backlight. So far only the level the user chose for the dimmed backlight; reading and
// setting the backlight report no backlight until its client exists.
struct KeyboardBacklight {
    // The built-in keyboard's backlight level, 0 to 1; nothing without one.
    static std::optional<double> current();
    // Throws TumblerError when the level cannot be set.
    static void set(double level);

    // The user's stored level in percent, 0...100: "keyboardPercent" of the app's defaults when it
    // holds a number, else the older "keyboardLevel" word ("low" 10, "medium" 30, anything else 0).
    static double savedLevel();
};

} // namespace tumblers
