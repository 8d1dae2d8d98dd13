#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace tumblers::platform {

using DisplayID = quint32;

// One mode a display can run in, as the display services describe it.
struct DisplayMode {
    qint32 ioDisplayModeID = 0;
    qint64 width = 0;       // points
    qint64 height = 0;      // points
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    double refreshRate = 0;
    bool usableForDesktopGUI = true;

    bool operator==(const DisplayMode&) const = default;
};

// How long a configured display change lasts.
enum class ConfigureOption { forAppOnly = 0, forSession = 1, permanently = 2 };

// An open display configuration.
using DisplayConfigRef = quint64;

// The displays, their modes and switching a display to another mode through a configuration
// transaction. Error results are 0 for success, a platform error code otherwise. Main thread.
struct Displays {
    static DisplayID mainDisplayID();
    // The display's mode now; none when it cannot be read.
    static std::optional<DisplayMode> currentMode(DisplayID display);
    // Every mode of the display in the platform's order; the low-resolution duplicates of scaled
    // modes only when asked. None for a display that is not there.
    static std::optional<QList<DisplayMode>> allModes(DisplayID display, bool showDuplicateLowResolutionModes);

    static int beginConfiguration(DisplayConfigRef* config);
    static int configureDisplayWithMode(DisplayConfigRef config, DisplayID display, const DisplayMode& mode);
    static int completeConfiguration(DisplayConfigRef config, ConfigureOption option);
    static int cancelConfiguration(DisplayConfigRef config);
};

} // namespace tumblers::platform
