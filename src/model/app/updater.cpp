#include "model/app/updater.h"

#include "platform/apps/application.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"

#include <QUrl>

namespace tumblers {

Updater& Updater::shared()
{
    return Shared::instance<Updater>();
}

Updater::Updater() : controller_(std::make_unique<platform::UpdaterController>(static_cast<platform::UpdaterDelegate*>(this))) {}

Updater::~Updater()
{
    // The updater tells its delegate nothing more once it goes.
    controller_.reset();
}

bool Updater::isConfigured()
{
    const auto feed = platform::infoString(platform::updateFeedURLKey);
    if (!feed || feed->isEmpty())
        return false;
    const QUrl url(*feed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || (url.host().isEmpty() && !url.isLocalFile()))
        return false;
    const auto key = platform::infoString(platform::updatePublicKeyKey);
    return key && !key->isEmpty();
}

void Updater::start()
{
    controller_->startUpdater();
}

void Updater::found(const QString& version, bool shownByUpdater)
{
    setAvailableVersion(shownByUpdater ? std::nullopt : std::optional<QString>(version));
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
    if (closePanel)
        closePanel();
    platform::Application::activate(true);
    controller_->checkForUpdates();
}

bool Updater::showsScheduledUpdate(const platform::AppUpdate&, bool inFocus)
{
    return inFocus;
}

void Updater::willHandleUpdate(const platform::AppUpdate& update, bool shownByUpdater)
{
    found(update.version, shownByUpdater);
}

void Updater::userAttended(const platform::AppUpdate&)
{
    clear();
}

void Updater::sessionWillEnd()
{
    clear();
}

} // namespace tumblers
