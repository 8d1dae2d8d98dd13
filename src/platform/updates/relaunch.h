#pragma once

#include <QString>

namespace tumblers::platform::updates {

// The executable of the app in `bundle`: the one the information property list names
// ("CFBundleExecutable"), else the one running now, by its file name.
QString bundleExecutable(const QString& bundle);

// Starts a small detached relauncher that waits until the process `pid` has ended and then starts
// `executable` from its own folder, with no arguments. False, starting nothing, when the executable is
// not there or the relauncher could not be started.
bool relaunchAfter(qint64 pid, const QString& executable);

// Notes in the app's defaults that the update to `version` went in over `from`, for the next launch.
void noteInstalled(const QString& version, const QString& from);
// At launch: logs the first launch after an update that went in at quit, once.
void logFirstLaunchAfterUpdate();

} // namespace tumblers::platform::updates
