#pragma once

#include "platform/objects.h"

#include <QtGlobal>

#include <optional>

namespace tumblers {

// The keyboard backlight, through the keyboard brightness client of the private CoreBrightness
// framework, and the level the user chose for it.
struct KeyboardBacklight {
    // The brightness client, made on first use and kept; nil when the framework or class is missing.
    static platform::SystemObject client();
    // The keyboard whose backlight is driven: the first built-in one the client lists, else the
    // first listed; none without a backlit keyboard.
    static std::optional<quint64> keyboard();

    // The built-in keyboard's backlight level, 0 to 1; nothing without one.
    static std::optional<double> current();
    // Sets the level, clamped to 0...1. Throws TumblerError: "Not on this Mac." when a piece is
    // missing, "macOS didn't accept the change." when the client refuses.
    static void set(double level);

    // The user's stored level in percent, 0...100: "keyboardPercent" of the app's defaults when it
    // holds a number, else the older "keyboardLevel" word ("low" 10, "medium" 30, anything else 0).
    static double savedLevel();
};

} // namespace tumblers
