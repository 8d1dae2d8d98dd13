#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace tumblers::platform {

// The "USB Product Name" registry property of every service of an I/O Kit class ("IOUSBDevice",
// "IOUSBHostDevice"), as stored: a string, another type, or invalid when the property is missing.
QVariantList usbProductNames(const QString& ioClass);

// An I/O Kit notification port on the main port, its source on the main run loop: the callbacks run
// on the main thread.
class USBNotificationPort {
public:
    // None when the port cannot be created.
    static std::unique_ptr<USBNotificationPort> create();
    ~USBNotificationPort();
    USBNotificationPort(const USBNotificationPort&) = delete;
    USBNotificationPort& operator=(const USBNotificationPort&) = delete;

    // Calls `callback` whenever a service of the class is matched ("IOServiceMatched") or terminated
    // ("IOServiceTerminate"); false when the registration fails.
    bool addNotification(const QString& type, const QString& ioClass, std::function<void()> callback);

private:
    USBNotificationPort() = default;
    std::vector<int> tokens_;
};

} // namespace tumblers::platform
