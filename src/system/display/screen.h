#pragma once

#include <QCoro/QCoroTask>

namespace tumblers {

// The displays' sleep and the screen lock.
struct Screen {
    // After a second's pause, asks pmset to sleep the displays. Never throws.
    static QCoro::Task<> sleepDisplays();
    // Locks the screen at once; throws "Not on this Mac." without the system's lock.
    static void lock();
};

} // namespace tumblers
