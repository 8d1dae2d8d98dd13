#pragma once

#include "platform/devices/location.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

// The Wi-Fi network the Mac is joined to, for the rules' Wi-Fi trigger. Readable only with Location
// Services permission, so the watch also follows that permission. Main actor.
class WiFiWatch : public QObject {
    Q_OBJECT
public:
    static WiFiWatch& shared();

    // None when Wi-Fi is off, not joined, or the name is not readable.
    std::optional<QString> ssid() const { return ssid_; }
    platform::LocationAuthorization authorization() const { return authorization_; }

    // Called on the main actor right after a field really changed; the last writer wins.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Watches the network's name from now on; once.
    void start();
    // Reads the name again; tells when it differs.
    void read();
    // Makes sure the app has asked for Location Services permission.
    void askForLocation();
    static void openLocationSettings();

Q_SIGNALS:
    void ssidChanged();
    void authorizationChanged();

private:
    void locationChanged();
    void changed();

    std::optional<QString> ssid_;
    platform::LocationAuthorization authorization_ = platform::LocationAuthorization::notDetermined;
    std::function<void()> onChange_;
    std::unique_ptr<platform::LocationManager> location_;
    bool started_ = false;
};

} // namespace tumblers
