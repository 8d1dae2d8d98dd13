#pragma once

#include <QString>

#include <optional>

namespace tumblers {

// The default microphone: the system's default input device.
struct Microphone {
    // None when there is no microphone.
    static std::optional<QString> name();
    // Its input volume from 0 to 1; none without a microphone or a volume.
    static std::optional<float> volume();
    static bool isMuted();

    // Mutes or unmutes it, through its mute switch when it has a settable one, else through its
    // volume (unmuting restores `restoreVolume`, or 0.75). Returns the volume it had before when
    // muting took it to 0, so that the caller can put it back later.
    // Throws TumblerError: "There's no microphone.", "This microphone can't be muted.".
    static std::optional<float> setMuted(bool muted, std::optional<float> restoreVolume);

    // Whether any process is using it now.
    static bool isInUse();
};

} // namespace tumblers
