#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tumblers {

// Restarts one of the system's own apps after a preference change.
struct Restart {
    // Kills the app by its process name ("Finder", "Dock", "ControlCenter") and waits, about four
    // seconds at most, until the system has started a new process of it that finished launching.
    // Never throws.
    static QCoro::Task<> app(QString name);
};

} // namespace tumblers
