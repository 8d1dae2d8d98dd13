#pragma once

#include <QVariantList>

#include <optional>

namespace tumblers::platform {

// Keys of a window description of the window server. Bounds are a map with "X", "Y", "Width" and
// "Height" in points.
namespace windowKey {
inline constexpr const char* layer = "WindowLayer";       // integer; 0 for ordinary windows
inline constexpr const char* alpha = "WindowAlpha";       // number from 0 to 1
inline constexpr const char* bounds = "WindowBounds";     // map
inline constexpr const char* ownerPID = "WindowOwnerPID"; // 32-bit integer
inline constexpr const char* number = "WindowNumber";     // integer
} // namespace windowKey

struct WindowServer {
    // The descriptions (QVariantMaps) of the windows on screen, front to back, relative to no
    // window; without the desktop's own elements (its picture and icons) when asked. None when the
    // window server gives no list.
    static std::optional<QVariantList> windowsOnScreen(bool excludeDesktopElements);
};

} // namespace tumblers::platform
