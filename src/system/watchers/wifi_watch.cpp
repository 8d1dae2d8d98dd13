/*
 * Follows the name of the joined Wi-Fi network and the Location Services permission that makes it
 * readable. The monitoring and permission callbacks do not touch the fields themselves: they queue
 * their work through onMainActor. read compares the name with the stored one and announces a
 * difference.
 */
#include "system/watchers/wifi_watch.h"

#include "platform/devices/radios.h"
#include "platform/apps/workspace.h"
#include "support/shared.h"
#include "support/notifying.h"
#include "support/logging.h"

#include <QCoreApplication>
#include <QUrl>

namespace tumblers {

namespace {

// Hands work from a system thread to the main actor; dropped when the watch is gone by then.
void onMainActor(WiFiWatch* watch, std::function<void(WiFiWatch&)> work)
{
    // Qt drops a queued call when its context object has been destroyed, which is why the lambda
    // may hold a plain pointer.
    QMetaObject::invokeMethod(
        watch, [watch, work = std::move(work)] { work(*watch); }, Qt::QueuedConnection);
}

} // namespace

WiFiWatch& WiFiWatch::shared()
{
    return Shared::instance<WiFiWatch>();
}

void WiFiWatch::start()
{
    if (started_)
        return;
    // Set before the outcome of the monitoring is known, so a failure is logged and not retried;
    // the first read below still takes place.
    started_ = true;
    QString error;
    const bool monitoring =
        platform::startMonitoringSSIDChanges([this] { onMainActor(this, [](WiFiWatch& watch) { watch.read(); }); }, &error);
    if (!monitoring) {
        // The hyphen is U+2011, which keeps "Wi‑Fi" on one line.
        qCInfo(logWiFi).noquote() << QStringLiteral("can't watch the Wi\u2011Fi network: %1").arg(error);
    }
    read();
}

void WiFiWatch::read()
{
    std::optional<QString> name;
    if (const auto interface = platform::WiFiInterface::defaultInterface()) {
        const QString ssid = interface->ssid();
        // An empty name stays nullopt, so "no network" has a single value to compare.
        if (!ssid.isEmpty())
            name = ssid;
    }
    if (!assignChanged(ssid_, name))
        return;
    Q_EMIT ssidChanged();
    changed();
}

void WiFiWatch::askForLocation()
{
    // The manager is made at the first request and not in start, so until then authorization_
    // keeps its initial notDetermined.
    if (!location_) {
        location_ = std::make_unique<platform::LocationManager>([this] {
            onMainActor(this, [](WiFiWatch& watch) {
                const auto status = watch.location_->authorizationStatus();
                setNotifying(watch, watch.authorization_, status, &WiFiWatch::authorizationChanged);
                // A changed permission can make the name readable or hide it, so it is read again
                // at once.
                watch.read();
                watch.changed();
            });
        });
        setNotifying(*this, authorization_, location_->authorizationStatus(), &WiFiWatch::authorizationChanged);
    }
    // Once the user has decided either way, no further request is made.
    if (location_->authorizationStatus() == platform::LocationAuthorization::notDetermined)
        location_->requestWhenInUseAuthorization();
}

void WiFiWatch::openLocationSettings()
{
    const QUrl url(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices"));
    if (url.isValid())
        platform::Workspace::shared().openURL(url);
}

void WiFiWatch::changed()
{
    if (onChange_)
        onChange_();
}

} // namespace tumblers
