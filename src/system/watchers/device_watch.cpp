/*
 * Keeps a sorted list of the names of connected USB devices and tells listeners when it changes.
 * start opens the notification port, registers for two kinds of event and takes the first scan. An
 * event carries no details here: it queues a refresh, which scans anew and compares the result
 * with the stored list.
 */
#include "system/watchers/device_watch.h"

#include "platform/devices/usb.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/notifying.h"

#include <QSet>

#include <algorithm>

namespace tumblers {

namespace {

const QString deviceClass = QStringLiteral("IOUSBDevice");

// Spaces and tabs off both ends; line breaks stay.
QString trimmed(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

} // namespace

// Both are defined here because unique_ptr needs the complete USBNotificationPort to destroy it,
// and the header only declares that class.
DeviceWatch::DeviceWatch() = default;
DeviceWatch::~DeviceWatch() = default;

DeviceWatch& DeviceWatch::shared()
{
    return Shared::instance<DeviceWatch>();
}

void DeviceWatch::start()
{
    if (port_)
        return;
    port_ = platform::USBNotificationPort::create();
    if (!port_)
        return;
    for (const QString& type : {QStringLiteral("IOServiceMatched"), QStringLiteral("IOServiceTerminate")}) {
        // The callback runs on the main run loop; the refresh comes on a later turn, as queued work.
        port_->addNotification(type, deviceClass, [this] {
            QMetaObject::invokeMethod(this, &DeviceWatch::refresh, Qt::QueuedConnection);
        });
    }
    // Scanned after registering, so a device that arrives in between is not missed. onChange_ is
    // not called for this first list.
    attached_ = scan();
    Q_EMIT attachedChanged();
}

void DeviceWatch::refresh()
{
    const QStringList now = scan();
    // Names are compared, not devices: with two devices called "Keyboard", unplugging one leaves
    // the list equal and nobody is told.
    if (!assignChanged(attached_, now))
        return;
    Q_EMIT attachedChanged();
    if (onChange_)
        onChange_();
}

QStringList DeviceWatch::scan()
{
    QSet<QString> names;
    for (const QString& ioClass : {deviceClass, QStringLiteral("IOUSBHostDevice")}) {
        for (const QVariant& property : platform::usbProductNames(ioClass)) {
            if (property.typeId() != QMetaType::QString)
                continue;
            const QString name = trimmed(property.toString());
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    // A QSet has no fixed order, so sorting is also what lets refresh compare two scans.
    QStringList sorted(names.cbegin(), names.cend());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
    return sorted;
}

} // namespace tumblers
