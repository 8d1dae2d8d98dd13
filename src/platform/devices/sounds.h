#pragma once

#include <QString>

namespace tumblers::platform {

// The Mac's named system sounds ("Glass", "Purr" …).
struct SystemSound {
    // Starts playing the sound and returns at once; false when the Mac has no sound of that name.
    static bool play(const QString& name);
};

} // namespace tumblers::platform
