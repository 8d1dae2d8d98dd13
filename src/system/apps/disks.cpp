/*
 * Filters the mounted volumes by their flags and hands the fresh list to ejectVolumes, so each
 * eject works from the volumes mounted at that moment.
 */
#include "system/apps/disks.h"

#include "platform/apps/workspace.h"

namespace tumblers {

QList<QUrl> Disks::ejectable()
{
    QList<QUrl> result;
    for (const platform::Volume& volume : platform::Workspace::shared().mountedVolumes()) {
        if (volume.hidden || !volume.propertiesReadable || volume.rootFileSystem)
            continue;
        if (!volume.local.value_or(true))
            continue;
        const QString path = volume.url.toLocalFile();
        if (path.startsWith(QLatin1String("/System/Volumes")))
            continue;
        // An unknown internal flag counts as internal, so such a volume qualifies only by being
        // ejectable or removable.
        if (volume.ejectable || volume.removable || !volume.internal.value_or(true))
            result.append(volume.url);
    }
    return result;
}

QCoro::Task<Ejection> Disks::ejectAll()
{
    co_return co_await ejectVolumes(ejectable());
}

} // namespace tumblers
