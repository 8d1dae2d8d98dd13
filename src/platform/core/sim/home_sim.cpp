/*
 * Maps the Mac's paths into one folder of the host. They all start from home(), which prefers the
 * folder given to setHome and otherwise falls back on the environment or a default. The other
 * functions ask it at each call, so a switch changes the paths returned later, not strings already
 * handed out.
 */
#include "platform/core/home.h"

#include "platform/core/sim/home_control.h"

#include <QDir>
#include <QMutex>

namespace tumblers::platform {

namespace {
QMutex homeLock;
// Guarded by homeLock; empty means that no override is set.
QString overriddenHome;

QString defaultHome()
{
    const QByteArray fromEnvironment = qgetenv("TUMBLERS_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(fromEnvironment));
    return QDir::homePath() + QStringLiteral("/.local/share/tumblers-mac");
}
} // namespace

QString home()
{
    QMutexLocker locker(&homeLock);
    if (!overriddenHome.isEmpty())
        return overriddenHome;
    // Worked out once, at the first call without an override: later changes to TUMBLERS_HOME go
    // unnoticed, even after an override is lifted.
    static const QString fallback = QDir(defaultHome()).absolutePath();
    return fallback;
}

QString systemPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return path;
    // ".." never climbs above the Mac's root.
    QStringList parts;
    // "/usr/../../etc/./hosts" drops "usr", ignores the second "..", skips "." and ends as
    // root/etc/hosts.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    return home() + QStringLiteral("/root/") + parts.join(QLatin1Char('/'));
}

QString libraryPath(const QString& sub)
{
    const QString library = home() + QStringLiteral("/Library");
    return sub.isEmpty() ? library : library + QLatin1Char('/') + sub;
}

QString appSupportFolder()
{
    const QString folder = libraryPath(QStringLiteral("Application Support/Tumblers"));
    QDir().mkpath(folder);
    return folder;
}

namespace sim {
void setHome(const QString& path)
{
    QMutexLocker locker(&homeLock);
    // An empty path must stay empty: QDir would make it the working directory, which home() would
    // take for an override.
    overriddenHome = path.isEmpty() ? QString() : QDir(path).absolutePath();
}
} // namespace sim

} // namespace tumblers::platform
