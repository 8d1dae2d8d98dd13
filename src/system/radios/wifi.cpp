/*
 * Switches the default Wi-Fi interface's power and turns a missing interface or a failed change
 * into a TumblerError.
 */
#include "system/radios/wifi.h"

#include "platform/devices/radios.h"
#include "support/tumbler_error.h"

namespace tumblers::WiFi {

void set(bool on)
{
    auto interface = platform::WiFiInterface::defaultInterface();
    if (!interface)
        throw TumblerError::notOnThisMac();
    QString error;
    if (!interface->setPower(on, &error))
        throw TumblerError::failed(error);
}

} // namespace tumblers::WiFi
