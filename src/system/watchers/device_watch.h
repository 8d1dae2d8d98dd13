#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace tumblers {

namespace platform {
class USBNotificationPort;
}

// The USB devices connected, by product name, for the rules' device trigger. Main actor.
class DeviceWatch : public QObject {
    Q_OBJECT
public:
    DeviceWatch();
    ~DeviceWatch() override;
    static DeviceWatch& shared();

    // Trimmed, without duplicates, in the Finder's order.
    QStringList attached() const { return attached_; }

    // Called on the main actor right after `attached` really changed; the last writer wins.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Watches devices coming and going from now on; once. When the notification port cannot be
    // made nothing is watched and a later start tries again.
    void start();
    // Scans again; tells when the list differs.
    void refresh();
    static QStringList scan();

Q_SIGNALS:
    void attachedChanged();

private:
    QStringList attached_;
    std::function<void()> onChange_;
    std::unique_ptr<platform::USBNotificationPort> port_;
};

} // namespace tumblers
