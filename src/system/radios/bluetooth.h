#pragma once

#include "system/tools/switch_function.h"

#include <QStringList>

namespace tumblers {

// The Bluetooth controller's power, through the system's IOBluetooth library (each function looked
// up once, null when this Mac lacks it), and the connected input devices.
struct Bluetooth {
    // Non-zero while the controller is powered.
    using Read = int (*)();

    static Read readState();
    static SwitchFunction writeState();

    // Throws failed "Not on this Mac." when the write function is missing.
    static void set(bool on);

    // Names of the paired devices that are connected now and are keyboards, mice or trackpads
    // (major device class 5), in the system's order; devices without a name are left out.
    static QStringList connectedInputs();
};

} // namespace tumblers
