#pragma once

#include "platform/screens/displays.h"

#include <QList>

#include <functional>

namespace tumblers::platform::sim {

// A display of the simulated Mac with its modes. `current` indexes `modes`; none: the current mode
// cannot be read.
struct DisplaySpec {
    DisplayID id = 1;
    QList<DisplayMode> modes;
    std::optional<int> current = 0;
};

// The Mac starts with display 1: 1440 × 900 as scaled (2880 pixels) and plain variants at 60 Hz,
// and 1280 × 800 and 1024 × 640 likewise; the current mode is the scaled 1440 × 900.
void setDisplays(const QList<DisplaySpec>& displays);
// The main display (default the first given).
void setMainDisplay(DisplayID display);
// The index of the display's current mode among its modes; none when unreadable.
std::optional<int> currentModeIndex(DisplayID display);

// Steps of the configuration transaction that fail with an error code.
void failDisplayConfiguration(bool begin, bool configure, bool complete);
// Configurations cancelled, and configurations completed, with the option they were completed with.
int cancelledDisplayConfigurations();
QList<ConfigureOption> completedDisplayConfigurations();

// Called when a configuration begins (tests look at the Mac just before a display changes).
void onDisplayConfiguration(std::function<void()> observer);

// A mode with the values; the IOKit identifier is given.
DisplayMode displayMode(qint32 id, qint64 width, qint64 height, qint64 pixelWidth, double refreshRate,
                        bool usable = true);

} // namespace tumblers::platform::sim
