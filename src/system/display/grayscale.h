#pragma once

#include "system/tools/switch_function.h"

namespace tumblers {

// The display's grayscale filter, through the system's UniversalAccess library. Each function is
// looked up once and is null when this Mac lacks it.
struct Grayscale {
    using Read = bool (*)();

    // True while grayscale is on.
    static Read readState();
    static SwitchFunction writeState();

    // Throws failed "Not on this Mac." when the write function is missing.
    static void set(bool on);
};

} // namespace tumblers
