// Mounted volumes of the simulated Mac and the names the Finder shows for paths. Both are read and
// changed from worker threads too (ejecting runs off the main thread), so they sit behind a lock.
// The Mac starts with its startup disk mounted at "/".

#include "platform/apps/workspace.h"

#include "support/shared.h"
#include "platform/sim/apps/workspace_control.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace tumblers::platform {

namespace {

// Pairs a volume with what only the simulation knows; mountedVolumes() hands out the volume
// without the busy mark.
struct MountedVolume {
    Volume volume;
    bool busy = false;
};

struct VolumesState {
    // Guards both containers below. QMutex isn't recursive, so code that holds it must not call
    // displayName() or another function here that takes it.
    QMutex lock;
    QList<MountedVolume> volumes;
    QHash<QString, QString> names; // path → display name

    // Leaves locking to the caller. It empties the containers in place, because the mutex beside
    // them must outlive a reset while other threads may wait on it.
    void clear()
    {
        volumes.clear();
        names.clear();
        Volume startup;
        startup.url = QUrl::fromLocalFile(QStringLiteral("/"));
        startup.name = QStringLiteral("Macintosh HD");
        startup.internal = true;
        startup.rootFileSystem = true;
        volumes.append({startup});
    }
};

VolumesState& volumesState()
{
    static VolumesState instance;
    static const bool registered = [] {
        // Needs no lock: C++ lets one thread initialise a static while others wait. The reset
        // handler below does lock, since workers may be reading by then.
        instance.clear();
        Shared::onReset([] {
            QMutexLocker locker(&instance.lock);
            instance.clear();
        });
        return true;
    }();
    Q_UNUSED(registered);
    return instance;
}

QString volumesCleanPath(const QString& path)
{
    // Drops a trailing slash, so "/Volumes/USB/" and "/Volumes/USB" compare equal; the root stays
    // "/".
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString volumePath(const QUrl& url)
{
    // A URL that isn't a local file becomes an empty path, which matches no mounted volume.
    return url.isLocalFile() ? volumesCleanPath(url.toLocalFile()) : QString();
}

} // namespace

QString Workspace::displayName(const QString& path) const
{
    const QString clean = volumesCleanPath(path);
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    // A name that was set wins over the volume's own name, and that over the last part of the
    // path.
    if (auto it = s.names.constFind(clean); it != s.names.constEnd())
        return it.value();
    for (const MountedVolume& mounted : std::as_const(s.volumes)) {
        if (volumePath(mounted.volume.url) == clean)
            return mounted.volume.name;
    }
    return QFileInfo(clean).fileName();
}

QList<Volume> Workspace::mountedVolumes() const
{
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    QList<Volume> list;
    for (const MountedVolume& mounted : std::as_const(s.volumes))
        list.append(mounted.volume);
    return list;
}

bool Workspace::unmountAndEject(const QUrl& volume, QString* error)
{
    // The error text is optional, and is left untouched on success.
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString path = volumePath(volume);
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    for (qsizetype i = 0; i < s.volumes.size(); ++i) {
        const MountedVolume& mounted = s.volumes.at(i);
        if (volumePath(mounted.volume.url) != path)
            continue;
        // Checked before busy, so a busy startup disk still reports that it can't be ejected at
        // all.
        if (mounted.volume.rootFileSystem)
            return fail(QStringLiteral("The startup disk can't be ejected."));
        if (mounted.busy)
            return fail(QStringLiteral("The volume can't be ejected because it's in use."));
        // Ends the life of the `mounted` reference, hence the return straight after. Check and
        // removal share one lock, so the volume can't turn busy in between.
        s.volumes.removeAt(i);
        return true;
    }
    return fail(QStringLiteral("The volume isn't mounted."));
}

namespace sim {

void setDisplayName(const QString& path, const QString& name)
{
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    s.names.insert(volumesCleanPath(path), name);
}

QUrl mountVolume(const VolumeSpec& spec)
{
    Volume volume;
    // A spec without a path mounts under /Volumes: the name "USB" gives "/Volumes/USB", and the
    // URL below ends in a slash as a folder's does.
    const QString path = spec.path.isEmpty() ? QStringLiteral("/Volumes/%1").arg(spec.name) : spec.path;
    volume.url = QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
    volume.name = spec.name;
    volume.hidden = spec.hidden;
    volume.ejectable = spec.ejectable;
    volume.removable = spec.removable;
    volume.internal = spec.internal;
    volume.local = spec.local;
    volume.rootFileSystem = spec.rootFileSystem;
    volume.propertiesReadable = !spec.unreadable;
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    // Paths aren't checked for duplicates. Two volumes at one path are both listed, ejecting takes
    // the earlier one, and setVolumeBusy() marks both.
    s.volumes.append({volume});
    return volume.url;
}

void setVolumeBusy(const QUrl& volume, bool busy)
{
    VolumesState& s = volumesState();
    QMutexLocker locker(&s.lock);
    for (MountedVolume& mounted : s.volumes) {
        if (volumePath(mounted.volume.url) == volumePath(volume))
            mounted.busy = busy;
    }
}

} // namespace sim

} // namespace tumblers::platform
