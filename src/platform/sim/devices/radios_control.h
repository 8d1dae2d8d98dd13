#pragma once

#include "platform/devices/radios.h"

namespace tumblers::platform::sim {

// Whether the Mac has a Wi-Fi interface ("en0", powered, no network at first).
void setWiFiInterface(bool present);
// Power changes fail with this description (empty: they work).
void setWiFiPowerFailure(const QString& description);
// The network the interface is joined to while it is powered (empty: none).
void setWiFiNetwork(const QString& name);
bool wifiPower();

void setBluetoothDevices(const QList<BluetoothDevice>& paired);
void setBluetoothAuthorization(BluetoothAuthorization authorization);
// Opening or closing the connection of the device answers `status`; the device's connection
// changes only when `changes` says so. By default both succeed and change it.
void setBluetoothConnectionAnswer(const QString& address, qint32 status, bool changes);
// The connection requests, oldest first: "open <address> <page time-out> auth|noauth",
// "close <address>".
QStringList bluetoothConnectionRequests();

} // namespace tumblers::platform::sim
