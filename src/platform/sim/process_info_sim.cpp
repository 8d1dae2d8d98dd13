/*
 * Answers where the app's bundle lies: the override kept in one static string while it is set,
 * otherwise the folder of the running executable.
 */
#include "platform/process_info.h"

#include "support/shared.h"
#include "platform/sim/control.h"

#include <QCoreApplication>
#include <QDir>

namespace tumblers::platform {

namespace {
QString& bundleOverride()
{
    static QString path;
    // Registered once, on first use; registering on each call would pile up handlers.
    static const bool registered = [] {
        Shared::onReset([] { path.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return path;
}
} // namespace

QString bundlePath()
{
    if (!bundleOverride().isEmpty())
        return bundleOverride();
    return QCoreApplication::applicationDirPath();
}

namespace sim {
void setBundlePath(const QString& path)
{
    bundleOverride() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}
} // namespace sim

} // namespace tumblers::platform
