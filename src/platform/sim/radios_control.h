#pragma once

#include "platform/radios.h"

namespace tumblers::platform::sim {

// Whether the Mac has a Wi-Fi interface ("en0", powered, no network at first).
void setWiFiInterface(bool present);
// Power changes fail with this description (empty: they work).
void setWiFiPowerFailure(const QString& description);
// The network the interface is joined to while it is powered (empty: none).
void setWiFiNetwork(const QString& name);
bool wifiPower();

void setBluetoothDevices(const QList<BluetoothDevice>& paired);

} // namespace tumblers::platform::sim
