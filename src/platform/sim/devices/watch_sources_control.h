#pragma once

#include "platform/devices/location.h"

#include <QString>
#include <QVariant>

namespace tumblers::platform::sim {

// Wi-Fi: starting the SSID-change monitoring fails with this description (empty: it works).
void setWiFiMonitoringFailure(const QString& description);
// Joins the network (empty: none) and sends the SSID-change event from the calling thread, as the
// system does from a thread of its own. Any thread.
void changeWiFiNetwork(const QString& name);

// Location Services: the app's permission. Changing it tells every location manager's delegate from
// the calling thread. Any thread. A request while not determined records itself and changes nothing.
void setLocationAuthorization(LocationAuthorization authorization);
int locationRequests();

// USB: plugs in a device of an I/O Kit class with a "USB Product Name" (invalid: none); its handle.
// Any thread: the notification arrives on the main thread.
int plugUSBDevice(const QString& ioClass, const QVariant& productName);
void unplugUSBDevice(int handle);
// Creating a notification port fails; registering notifications of one type fails.
void setUSBPortFails(bool fails);
void setUSBRegistrationFails(const QString& type, bool fails);
// Registered USB notifications, all ports together.
int usbNotificationCount();

// The Mac wakes from sleep. Any thread.
void wakeFromSleep();

// The user's session: switched away (fast user switching) or back. Any thread.
void setSessionActive(bool active);

} // namespace tumblers::platform::sim
