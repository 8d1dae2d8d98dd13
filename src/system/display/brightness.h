#pragma once

#include "platform/runtime/objects.h"

#include <array>
#include <optional>

namespace tumblers {

// Night Shift and True Tone, through the display clients of the private CoreBrightness framework.
struct Brightness {
    // The Night Shift status record that the client fills in. Only two of its flags are read.
    struct Status {
        std::array<quint8, 33> bytes{};
        bool enabled() const { return bytes[1] != 0; }
        bool available() const { return bytes[32] != 0; }
    };

    static const QString frameworkPath;

    // Whether the framework could be opened; decided on first use and kept.
    static bool loaded();
    // The Night Shift client and the True Tone client, made on first use and kept; nil when the
    // framework or the class is missing.
    static platform::SystemObject blueLight();
    static platform::SystemObject trueTone();

    // None when the client is missing, does not answer or reports failure.
    static std::optional<Status> nightShiftStatus();

    // Turns Night Shift (client blueLight()) or True Tone (client trueTone()) on or off.
    // Throws TumblerError: "Not on this Mac." without a client that answers, "macOS didn't accept
    // the change." when the client refuses.
    static void setEnabled(const platform::SystemObject& client, bool on);
};

} // namespace tumblers
