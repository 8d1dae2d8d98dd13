#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace tumblers {

// The system's immediate screen lock, from its login library; looked up once, null when this Mac
// lacks it. Called without arguments.
using LockNow = void (*)();
LockNow screenLockNow();

// What ejecting a list of volumes came to.
struct Ejection {
    int ejected = 0;
    QStringList busy; // display names of the volumes that would not go, in the order tried

    bool operator==(const Ejection& other) const = default;
};

// Unmounts and ejects each volume in turn on a worker thread, so that slow disks never hold the
// main thread; a volume that cannot be ejected does not stop the others.
QCoro::Task<Ejection> ejectVolumes(QList<QUrl> volumes);

} // namespace tumblers
