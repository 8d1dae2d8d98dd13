#pragma once

#include "system/display/private_functions.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

namespace tumblers {

// The disks that the eject action ejects.
struct Disks {
    // The ejectable volumes in the order the workspace lists them: neither hidden, the startup
    // volume, a network share nor under "/System/Volumes"; ejectable, removable or not internal.
    static QList<QUrl> ejectable();
    // Ejects them all on a worker thread; never throws.
    static QCoro::Task<Ejection> ejectAll();
};

} // namespace tumblers
