/*
 * Keeps the updater's state in memory: whether it was started, the version the app should
 * announce, the number of checks asked for and the two switches. The framework's notices arrive
 * through found() and clear(), and both end in setAvailableVersion(), which signals only a real
 * change.
 */
#include "model/app/updater.h"

#include "platform/apps/process_info.h"
#include "support/shared.h"

#include <QUrl>

namespace tumblers {

Updater& Updater::shared()
{
    return Shared::instance<Updater>();
}

bool Updater::isConfigured()
{
    const auto feed = platform::infoString(QStringLiteral("TumblersUpdateFeedURL"));
    if (!feed || feed->isEmpty())
        return false;
    // Strict parsing rejects a malformed address instead of repairing it. A bare path or host name
    // still parses, as a relative address, and is turned down for its missing scheme.
    const QUrl url(*feed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return false;
    const auto key = platform::infoString(QStringLiteral("TumblersUpdatePublicKey"));
    return key && !key->isEmpty();
}

void Updater::start()
{
    started_ = true;
}

void Updater::found(const QString& version, bool shownByFramework)
{
    // An update that the framework shows itself also withdraws a version announced earlier.
    setAvailableVersion(shownByFramework ? std::nullopt : std::optional<QString>(version));
}

void Updater::clear()
{
    setAvailableVersion(std::nullopt);
}

void Updater::setAvailableVersion(const std::optional<QString>& version)
{
    if (availableVersion_ == version)
        return;
    availableVersion_ = version;
    Q_EMIT availableVersionChanged();
}

void Updater::checkForUpdates()
{
    if (!isConfigured())
        return;
    // The framework's user-initiated check comes with the updater itself.
    ++userChecks_;
}

void Updater::setAutomaticallyChecks(bool on)
{
    automaticallyChecks_ = on;
}

void Updater::setAutomaticallyDownloads(bool on)
{
    automaticallyDownloads_ = on;
}

} // namespace tumblers
