/*
 * Finds the controller's power functions in the IOBluetooth library at run time and picks
 * connected input devices out of the paired list. readState() hands out a plain function pointer
 * that has to be checked for null before it is called, while set() leaves its lookup to
 * callSwitchFunction().
 */
#include "system/radios/bluetooth.h"

#include "platform/runtime/frameworks.h"
#include "platform/devices/radios.h"

namespace tumblers {

namespace {
const QString bluetoothLibrary = QStringLiteral("/System/Library/Frameworks/IOBluetooth.framework/IOBluetooth");
constexpr int peripheralClass = 5;
} // namespace

Bluetooth::Read Bluetooth::readState()
{
    // `Read` has to match the C function's signature, since the symbol's name carries no types.
    return platform::frameworks::function<Read>(bluetoothLibrary, "IOBluetoothPreferenceGetControllerPowerState");
}

SwitchFunction Bluetooth::writeState()
{
    return platform::frameworks::function<SwitchFunction>(bluetoothLibrary, "IOBluetoothPreferenceSetControllerPowerState");
}

void Bluetooth::set(bool on)
{
    callSwitchFunction(&Bluetooth::writeState, on);
}

QStringList Bluetooth::connectedInputs()
{
    QStringList names;
    for (const platform::BluetoothDevice& device : platform::BluetoothDevices::paired()) {
        if (device.connected && device.majorClass == peripheralClass && !device.name.isEmpty())
            names.append(device.name);
    }
    return names;
}

} // namespace tumblers
