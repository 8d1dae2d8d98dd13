#pragma once

#include <QString>
#include <QtGlobal>

namespace tumblers::platform {

// Process activities: work the app tells the system about, so that it keeps the display (or the
// system) awake for it. Main actor.
struct ProcessActivity {
    using Token = quint64;

    // Option bits.
    static constexpr quint64 idleDisplaySleepDisabled = 1ull << 40;
    static constexpr quint64 userInitiated = 0x00FFFFFFull | (1ull << 20);
    // What a full-screen presentation asks for: user-initiated, the display kept awake.
    static constexpr quint64 userInitiatedDisplayAwake = 0x10000FFFFFFull;

    // Begins an activity; the token (never 0) ends it.
    static Token begin(quint64 options, const QString& reason);
    // Ends the activity; an unknown token does nothing.
    static void end(Token token);
};

} // namespace tumblers::platform
