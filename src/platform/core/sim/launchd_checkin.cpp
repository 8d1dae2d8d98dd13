// The daemon's half of the simulated launchd (see sim/launchd.h).

#include "platform/core/home.h"
#include "platform/services/services.h"
#include "platform/core/sim/launchd.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace tumblers::platform::services {

// Goes through systemPath, so the path depends on home(): processes with different homes get
// different paths for the same name.
QString machServicePath(const QString& name)
{
    return systemPath(QStringLiteral("/var/run/") + name);
}

// Success removes the variables that the first test needs, so a second call fails unless they are
// set again. A refusal returns -1 and leaves the environment and the descriptor as they were. On
// success the descriptor is the caller's to close.
int checkIn(const QString& name, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return -1;
    };
    const QByteArray service = qgetenv(sim::launchd::serviceVariable);
    if (service.isEmpty() || QString::fromUtf8(service) != name)
        return fail(QStringLiteral("not started by launchd for the Mach service %1").arg(name));
    bool isNumber = false;
    const int fd = qEnvironmentVariableIntValue(sim::launchd::socketVariable, &isNumber);
    struct stat st {};
    int listening = 0;
    socklen_t size = sizeof listening;
    // The number is mere text from the environment, so the descriptor has to prove itself: open, a
    // socket, and listening, which SO_ACCEPTCONN reports. A connected socket is refused here.
    if (!isNumber || fd < 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) ||
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
        return fail(QStringLiteral("launchd handed over no listening socket for %1").arg(name));
    // The tools the daemon runs inherit neither the socket nor the check-in.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::unsetenv(sim::launchd::serviceVariable);
    ::unsetenv(sim::launchd::socketVariable);
    return fd;
}

} // namespace tumblers::platform::services
