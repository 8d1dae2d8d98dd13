#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tumblers::platform {

// The Mac's Wi-Fi interface: the default interface of the shared Wi-Fi client.
class WiFiInterface {
public:
    // Empty on a Mac without Wi-Fi.
    static std::optional<WiFiInterface> defaultInterface();

    QString name() const { return name_; }
    bool powerOn() const;
    // Powers the interface on or off; false with the system's localised description in `error`.
    bool setPower(bool on, QString* error = nullptr);
    // The network the interface is joined to; empty when none.
    QString networkName() const;

private:
    explicit WiFiInterface(QString name) : name_(std::move(name)) {}
    QString name_;
};

// A Bluetooth device paired with this Mac.
struct BluetoothDevice {
    QString address;       // "a4-83-e7-12-34-56"
    QString name;          // null when the device has no name
    bool connected = false;
    int majorClass = 0;    // major device class: 4 audio, 5 peripheral (keyboards, mice, trackpads) …
};

struct BluetoothDevices {
    // The paired devices, in the order the system lists them.
    static QList<BluetoothDevice> paired();
};

} // namespace tumblers::platform
