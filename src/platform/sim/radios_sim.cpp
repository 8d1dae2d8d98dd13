// The simulated Mac's radios: one Wi-Fi interface and a list of paired Bluetooth devices. The
// Bluetooth controller's power belongs to the Bluetooth library, not to this state.

#include "platform/radios.h"

#include "platform/sim/radios_control.h"
#include "platform/sim/sim_state.h"

namespace tumblers::platform {

namespace {

struct State {
    bool wifiPresent = true;
    bool wifiPower = true;
    QString wifiFailure;
    QString network;
    QList<BluetoothDevice> paired;
};

State& state()
{
    return sim::freshState<State>();
}

} // namespace

std::optional<WiFiInterface> WiFiInterface::defaultInterface()
{
    if (!state().wifiPresent)
        return std::nullopt;
    return WiFiInterface(QStringLiteral("en0"));
}

bool WiFiInterface::powerOn() const
{
    // Reads as off without an interface, even while the stored flag is still true.
    return state().wifiPresent && state().wifiPower;
}

bool WiFiInterface::setPower(bool on, QString* error)
{
    State& s = state();
    // A missing interface takes precedence over a set failure text. Either way the stored power
    // stays as it was, and asking for the state it already has fails too.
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
    // The name stays stored while the power is off, so switching it on again shows the same
    // network.
    return powerOn() ? state().network : QString();
}

QList<BluetoothDevice> BluetoothDevices::paired()
{
    return state().paired;
}

namespace sim {

void setWiFiInterface(bool present)
{
    state().wifiPresent = present;
}

void setWiFiPowerFailure(const QString& description)
{
    state().wifiFailure = description;
}

void setWiFiNetwork(const QString& name)
{
    state().network = name;
}

bool wifiPower()
{
    // The bare flag, unlike powerOn(): after setWiFiInterface(false) it can still be true, because
    // removing the interface does not touch it.
    return state().wifiPower;
}

void setBluetoothDevices(const QList<BluetoothDevice>& paired)
{
    state().paired = paired;
}

} // namespace sim

} // namespace tumblers::platform
