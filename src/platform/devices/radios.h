#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
    // The network's name as the app may read it: empty without Location Services permission.
    QString ssid() const;

private:
    explicit WiFiInterface(QString name) : name_(std::move(name)) {}
    QString name_;
};

// The shared Wi-Fi client's SSID-change events. The handler runs on a thread of the system's;
// false with the system's description when monitoring cannot start.
bool startMonitoringSSIDChanges(std::function<void()> handler, QString* error = nullptr);

// A Bluetooth device paired with this Mac.
struct BluetoothDevice {
    QString address;       // "a4-83-e7-12-34-56"
    QString name;          // null when the device has no name
    bool connected = false;
    int majorClass = 0;    // major device class: 4 audio, 5 peripheral (keyboards, mice, trackpads) …
    QDateTime lastAccess;  // null when the device was never used
};

// Whether this app may use Bluetooth (raw values as the system gives them).
enum class BluetoothAuthorization { notDetermined = 0, restricted = 1, denied = 2, allowedAlways = 3 };

// The I/O Kit status of an operation that timed out.
inline constexpr qint32 ioReturnTimeout = qint32(0xE00002D6);

// The paired devices. Safe on any thread.
struct BluetoothDevices {
    static BluetoothAuthorization authorization();
    // The paired devices, in the order the system lists them.
    static QList<BluetoothDevice> paired();
    // Opens a connection to the paired device with that address, with no target, the page time-out
    // in baseband slots (0.625 ms) and authentication as asked; the status, 0 on success.
    static qint32 openConnection(const QString& address, quint16 pageTimeout, bool authenticationRequired);
    // Closes its connection; the status, 0 on success.
    static qint32 closeConnection(const QString& address);
};

} // namespace tumblers::platform
