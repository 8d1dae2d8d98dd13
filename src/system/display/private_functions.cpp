/*
 * Looks up the system's screen lock, and ejects volumes on a worker thread while the awaiting
 * coroutine stays suspended.
 */
#include "system/display/private_functions.h"

#include "platform/runtime/frameworks.h"
#include "platform/apps/workspace.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tumblers {

LockNow screenLockNow()
{
    static const QString library =
        QStringLiteral("/System/Library/PrivateFrameworks/login.framework/Versions/Current/login");
    return platform::frameworks::function<LockNow>(library, "SACLockScreenImmediate");
}

QCoro::Task<Ejection> ejectVolumes(QList<QUrl> volumes)
{
    platform::Workspace* workspace = &platform::Workspace::shared();
    // The worker has its own copy of the list and builds the result alone, so the counts need no
    // lock.
    QFuture<Ejection> work = QtConcurrent::run([workspace, volumes] {
        Ejection result;
        for (const QUrl& volume : volumes) {
            if (workspace->unmountAndEject(volume))
                ++result.ejected;
            else
                result.busy.append(workspace->displayName(volume.toLocalFile()));
        }
        return result;
    });
    // Gives the calling thread back to its event loop until the worker is done.
    const Ejection result = co_await work;
    co_return result;
}

} // namespace tumblers
