#include "platform/apps/process_info.h"

#include "support/shared.h"
#include "platform/sim/control.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace tumblers::platform {

namespace {
QString& bundleOverride()
{
    static QString path;
    static const bool registered = [] {
        Shared::onReset([] { path.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return path;
}
// The information property list the build gives the app.
QHash<QString, std::optional<QString>>& infoOverrides()
{
    static QHash<QString, std::optional<QString>> overrides;
    static const bool registered = [] {
        Shared::onReset([] { overrides.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return overrides;
}
} // namespace

std::optional<QString> infoString(const QString& key)
{
    if (const auto found = infoOverrides().constFind(key); found != infoOverrides().constEnd())
        return *found;
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromLatin1(shortVersion);
    if (key == QLatin1String("CFBundleIdentifier"))
        return appDomain();
    // Empty build settings leave the entries out.
    if (key == QLatin1String("TumblersUpdateFeedURL") && updateFeedURL[0])
        return QString::fromUtf8(updateFeedURL);
    if (key == QLatin1String("TumblersUpdatePublicKey") && updatePublicKey[0])
        return QString::fromUtf8(updatePublicKey);
    return std::nullopt;
}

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

void setInfoString(const QString& key, const std::optional<QString>& value)
{
    infoOverrides().insert(key, value);
}
} // namespace sim

} // namespace tumblers::platform
