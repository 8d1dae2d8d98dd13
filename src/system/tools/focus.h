#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// Focus: the system's record of active Focus modes, and the two user shortcuts that switch it.
struct Focus {
    static const QString onShortcut;  // "Tumblers Focus On"
    static const QString offShortcut; // "Tumblers Focus Off"

    // The identifiers of the active Focus modes, in the file's order (empty: no Focus is on);
    // none when the system's Focus file cannot be read.
    static std::optional<QStringList> activeModes();

    // The names of the user's shortcuts.
    static QCoro::Task<QSet<QString>> installedShortcuts();

    // Runs the on or off shortcut. Throws TumblerError: needsSetup when that shortcut is not
    // installed, failed when its run fails.
    static QCoro::Task<> set(bool on);
};

} // namespace tumblers
