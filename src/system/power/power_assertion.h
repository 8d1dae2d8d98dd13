#pragma once

#include <QtGlobal>

namespace tumblers {

// Keeps the display awake while held.
struct PowerAssertion {
    // Holds or releases the keep-awake assertion; holding twice keeps one.
    static void hold(bool on);

    // The identifier of the assertion held, 0 while none is.
    static quint32 id();
};

} // namespace tumblers
