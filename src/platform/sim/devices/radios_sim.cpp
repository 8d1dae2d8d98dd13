// The simulated Mac's radios: one Wi-Fi interface and a list of paired Bluetooth devices. The
// Bluetooth controller's power belongs to the Bluetooth library, not to this state.

#include "platform/devices/radios.h"

#include "support/shared.h"
#include "platform/sim/devices/radios_control.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace tumblers::platform {

namespace {

// Answers Wi-Fi and Bluetooth calls from one shared record that the sim setters fill in. Wi-Fi
// calls combine the presence, power, failure text and network name when asked, so the setters need
// no particular order. Opening and closing a Bluetooth connection both go through
// changeConnection, which logs the request, looks up the configured answer and may flip the
// device's connected flag. The Bluetooth fields are read and written under bluetoothLock, and
// getters return copies made while it is held.
struct RadiosState {
    bool wifiPresent = true;
    bool wifiPower = true;
    QString wifiFailure;
    QString network;
    // Bluetooth is used from worker threads too.
    QMutex bluetoothLock;
    QList<BluetoothDevice> paired;
    BluetoothAuthorization authorization = BluetoothAuthorization::allowedAlways;
    QHash<QString, std::pair<qint32, bool>> answers; // address → status, changes the connection
    QStringList requests;
};

// Lives until the next reset, so that every test starts from a fresh Mac.
RadiosState& radiosState()
{
    return Shared::instance<RadiosState>();
}

qint32 changeConnection(const QString& address, bool connect, const QString& request)
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    // Logged before the device is looked up, so requests for unknown addresses appear in the list
    // too.
    s.requests.append(request);
    // Without a configured answer the pair is status 0 and a changed connection. The two parts are
    // independent: {0, false} reports success while the device keeps its old connected flag.
    const auto [status, changes] = s.answers.value(address, {0, true});
    for (BluetoothDevice& device : s.paired) {
        if (device.address == address) {
            if (changes)
                device.connected = connect;
            return status;
        }
    }
    // Reached when the address is not among the paired devices, even if an answer was configured
    // for it.
    return qint32(0xE00002C0); // no such device
}

} // namespace

std::optional<WiFiInterface> WiFiInterface::defaultInterface()
{
    if (!radiosState().wifiPresent)
        return std::nullopt;
    return WiFiInterface(QStringLiteral("en0"));
}

bool WiFiInterface::powerOn() const
{
    return radiosState().wifiPresent && radiosState().wifiPower;
}

bool WiFiInterface::setPower(bool on, QString* error)
{
    RadiosState& s = radiosState();
    // A missing interface takes precedence over a configured failure text when the error is
    // chosen; in both cases the stored power stays as it was.
    if (!s.wifiPresent || !s.wifiFailure.isEmpty()) {
        if (error)
            *error = s.wifiPresent ? s.wifiFailure : QStringLiteral("The operation couldn’t be completed. (No such device)");
        return false;
    }
    s.wifiPower = on;
    return true;
}

QString WiFiInterface::networkName() const
{
    // The stored name survives a power-off: it reads as empty while the power is off and returns
    // when the power is back on.
    return powerOn() ? radiosState().network : QString();
}

BluetoothAuthorization BluetoothDevices::authorization()
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    return s.authorization;
}

QList<BluetoothDevice> BluetoothDevices::paired()
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    return s.paired;
}

qint32 BluetoothDevices::openConnection(const QString& address, quint16 pageTimeout, bool authenticationRequired)
{
    return changeConnection(address, true,
                            QStringLiteral("open %1 %2 %3")
                                .arg(address)
                                .arg(pageTimeout)
                                .arg(authenticationRequired ? QStringLiteral("auth") : QStringLiteral("noauth")));
}

qint32 BluetoothDevices::closeConnection(const QString& address)
{
    return changeConnection(address, false, QStringLiteral("close %1").arg(address));
}

namespace sim {

void setWiFiInterface(bool present)
{
    // Only presence changes; power and network keep their values and apply again once the
    // interface is back.
    radiosState().wifiPresent = present;
}

void setWiFiPowerFailure(const QString& description)
{
    radiosState().wifiFailure = description;
}

void setWiFiNetwork(const QString& name)
{
    radiosState().network = name;
}

bool wifiPower()
{
    // The raw stored flag, which can be true while powerOn() is false because the interface is
    // absent.
    return radiosState().wifiPower;
}

void setBluetoothDevices(const QList<BluetoothDevice>& paired)
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    // Replaces the whole list, connected flags included; configured answers and logged requests
    // stay.
    s.paired = paired;
}

void setBluetoothAuthorization(BluetoothAuthorization authorization)
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    s.authorization = authorization;
}

void setBluetoothConnectionAnswer(const QString& address, qint32 status, bool changes)
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    // A second answer for the same address replaces the first, and it serves opening and closing
    // alike.
    s.answers.insert(address, {status, changes});
}

QStringList bluetoothConnectionRequests()
{
    RadiosState& s = radiosState();
    QMutexLocker locker(&s.bluetoothLock);
    return s.requests;
}

} // namespace sim

} // namespace tumblers::platform
