#pragma once

namespace tumblers::platform {

// How long the user has left the Mac alone, session-wide.
struct InputIdle {
    // The seconds since the last input event of any type (keys, pointer, scrolling).
    static double secondsSinceLastEvent();
};

} // namespace tumblers::platform
