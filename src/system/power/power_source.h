#pragma once

#include <optional>

namespace tumblers {

// The Mac's power situation.
struct PowerSource {
    // Whether the Mac runs on battery now. Safe from any thread.
    static bool isOnBattery();
    // The charge of the first internal battery in whole percent; none without one.
    static std::optional<int> batteryPercent();
};

} // namespace tumblers
