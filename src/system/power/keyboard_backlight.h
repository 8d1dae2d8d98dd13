#pragma once

#include "platform/runtime/objects.h"

#include <QLatin1String>
#include <QVariant>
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

    // The user's level in percent, 0...100, in the app's defaults: a number under `levelKey`, else the
    // older word under `legacyLevelKey`.
    static constexpr QLatin1String levelKey{"keyboardPercent"};
    static constexpr QLatin1String legacyLevelKey{"keyboardLevel"};
    // A stored number clamped to 0...100 (not a number: 0); nothing for any other value.
    static std::optional<double> storedLevel(const QVariant& percent);
    // The older word: "low" 10, "medium" 30, anything else 0.
    static double legacyLevel(const QVariant& word);
};

} // namespace tumblers
