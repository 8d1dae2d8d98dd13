#pragma once

#include "platform/services/services.h"

#include <QList>
#include <QString>

#include <chrono>

namespace tumblers::platform::sim {

// Whether the user allows a launch daemon (by its property-list name) to run, as the switch under
// Login Items › Allow in the Background does. It is kept in backgroundItemsFile(), a property list of
// names and Booleans that a person may edit too; a daemon missing from it is not allowed.
void setBackgroundItemAllowed(const QString& plistName, bool allowed);
QString backgroundItemsFile();

// The app's login items of the simulated Mac: a property list of bundle identifiers and Booleans.
QString loginItemsFile();
// While set, registering or unregistering the app as a login item fails with this message.
void refuseLoginItemChanges(const QString& message);

// A launch daemon that launchd started.
struct DaemonRun {
    QString label;
    qint64 pid = 0;
    QString program;
    bool running = true;
    int exitStatus = -1; // once it has ended
    bool crashed = false;
};

// The daemons launchd started since the last reset of the shared objects, oldest first.
QList<DaemonRun> daemonRuns();

// How long a daemon that launchd starts from now on waits for its first client before it ends (10 s
// until the shared objects are reset).
void setDaemonIdleExit(std::chrono::milliseconds idle);

// Starts the daemon that publishes the Mach service without connecting to it, as `launchctl kickstart`
// does; false with the reason when it does not start.
bool kickstartDaemon(const QString& machService, QString* error = nullptr);

// Shuts the simulated Mac's daemons down at the end of a run: each still running gets two seconds to
// end by itself, then is killed; their processes are released.
void endDaemons();

} // namespace tumblers::platform::sim
