/*
 * Lists headphones from the system_profiler report and changes their connection through the
 * platform's Bluetooth calls. discover() runs the tool, parses its JSON and sorts the result; the
 * ids it returns are what setConnected() and mostRecentlyUsed() take. setConnected() leaves the
 * work to a worker thread and throws the error that comes back. Nothing is kept between calls: the
 * report or the paired list is fetched anew.
 */
#include "system/radios/air_pods.h"

#include "support/localization.h"
#include "platform/devices/radios.h"
#include "system/tools/command.h"
#include "support/tumbler_error.h"
#include "support/logging.h"

#include <QCoroFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tumblers {

using platform::BluetoothAuthorization;
using platform::BluetoothDevice;
using platform::BluetoothDevices;

namespace {

void noteBluetooth(const QString& message)
{
    qCInfo(logBluetooth).noquote() << message;
}

// A connected pair's battery levels as the report gives them.
std::optional<QString> profilerBattery(const QJsonObject& properties)
{
    // The order here is the order of the text, and levels the report lacks are left out: "80%" for
    // the left and "40%" for the case alone give "L 80% · Case 40%". The last one has an empty
    // label and appears as the bare value.
    static const std::pair<const char*, const char*> levels[] = {
        {"device_batteryLevelLeft", "L"},
        {"device_batteryLevelRight", "R"},
        {"device_batteryLevelCase", "Case"},
        {"device_batteryLevelMain", ""},
    };
    QStringList parts;
    for (const auto& [key, label] : levels) {
        const QJsonValue value = properties.value(QLatin1String(key));
        if (!value.isString())
            continue;
        parts.append(*label ? QStringLiteral("%1 %2").arg(QLatin1String(label), value.toString()) : value.toString());
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// The paired audio device with that address (or, lacking an address, that name).
std::optional<BluetoothDevice> lookup(const QList<BluetoothDevice>& paired, const QString& id)
{
    const QString wanted = AirPods::normalised(id);
    for (const BluetoothDevice& device : paired) {
        // Major device class 4 is audio and video, so a keyboard or phone is passed over before
        // its address is compared.
        if (device.majorClass != 4)
            continue;
        QString key;
        if (!device.address.isEmpty())
            key = AirPods::normalised(device.address);
        else if (!device.name.isNull())
            key = device.name;
        else
            continue;
        if (key == wanted)
            return device;
    }
    return std::nullopt;
}

bool isConnectedNow(const QString& address)
{
    // Asks for the paired list again, because the caller's copy shows the state from before the
    // change. A device that is gone from the list counts as not connected.
    for (const BluetoothDevice& device : BluetoothDevices::paired()) {
        if (AirPods::sameDevice(device.address, address))
            return device.connected;
    }
    return false;
}

// The Bluetooth work of setConnected, on a worker thread; the error it ends with, if any.
std::optional<TumblerError> changeConnection(const QString& id, bool connected)
{
    const BluetoothAuthorization authorization = BluetoothDevices::authorization();
    const QList<BluetoothDevice> paired = BluetoothDevices::paired();
    // Logged ahead of the early returns, so that a refused attempt leaves a trace too.
    noteBluetooth(QStringLiteral("authorization %1 paired %2 wanted %3").arg(int(authorization)).arg(paired.size()).arg(id));
    // Only these two states stop here; with another one the lookup goes ahead, and an empty list
    // gets its own message below.
    if (authorization == BluetoothAuthorization::restricted || authorization == BluetoothAuthorization::denied)
        return TumblerError::needsBluetooth(
            L("Allow Tumblers to use Bluetooth in System Settings › Privacy & Security › Bluetooth."));
    const std::optional<BluetoothDevice> device = lookup(paired, id);
    if (!device) {
        return TumblerError::failed(paired.isEmpty()
                                        ? L("Bluetooth gave Tumblers no devices. Check Bluetooth under Privacy & Security.")
                                        : L("Those headphones aren't paired with this Mac."));
    }
    // The wanted state is already there, so no call is made and the change counts as done.
    if (device->connected == connected)
        return std::nullopt;
    const qint32 status = connected ? BluetoothDevices::openConnection(device->address, 8000, true)
                                    : BluetoothDevices::closeConnection(device->address);
    const bool nowConnected = isConnectedNow(device->address);
    noteBluetooth(QStringLiteral("%1 %2: result %3 connected %4")
                     .arg(connected ? QStringLiteral("connect") : QStringLiteral("disconnect"),
                          device->name.isNull() ? QStringLiteral("?") : device->name)
                     .arg(status)
                     .arg(nowConnected ? QStringLiteral("true") : QStringLiteral("false")));
    // Either sign is enough: an error status is overlooked when the device did reach the wanted
    // state, and a status of 0 is accepted even if the new list does not show the change.
    if (status == 0 || nowConnected == connected)
        return std::nullopt;
    if (!connected)
        return TumblerError::failed(L("Couldn't disconnect (%1).").arg(status));
    // A timeout gets words the user can act on; other failures show the bare status number.
    if (status == platform::ioReturnTimeout) {
        if (device->name.isEmpty())
            return TumblerError::failed(L("They didn't answer. Open the case or put them on, then try again."));
        return TumblerError::failed(L("%1 didn't answer. Open the case or put them on, then try again.").arg(device->name));
    }
    return TumblerError::failed(L("Couldn't connect (%1).").arg(status));
}

// The headphones of the system's Bluetooth report, in report order.
QList<AirPods::Device> parseReport(const QByteArray& report)
{
    using Device = AirPods::Device;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QList<Device>{};
    const QJsonValue section = document.object().value(QLatin1String("SPBluetoothDataType"));
    if (!section.isArray())
        return QList<Device>{};
    const QJsonArray controllers = section.toArray();
    // One controller that is no object rejects the whole report, whereas a malformed device list
    // further down is only skipped.
    for (const QJsonValue& controller : controllers) {
        if (!controller.isObject())
            return QList<Device>{};
    }

    QList<Device> devices;
    for (const QJsonValue& controller : controllers) {
        // Pass 0 takes the connected devices and pass 1 the others. The stable sort in discover()
        // keeps this order between pairs of the same name under one controller.
        for (int pass = 0; pass < 2; ++pass) {
            const bool connected = pass == 0;
            const QJsonValue list =
                controller.toObject().value(connected ? QLatin1String("device_connected") : QLatin1String("device_not_connected"));
            if (!list.isArray())
                continue;
            const QJsonArray entries = list.toArray();
            // A single entry that is no object drops this list, but not the controller's other
            // list.
            if (!std::all_of(entries.begin(), entries.end(), [](const QJsonValue& entry) { return entry.isObject(); }))
                continue;
            for (const QJsonValue& entry : entries) {
                const QJsonObject named = entry.toObject();
                // The device's name is the key and its properties are the value: {"Pods":
                // {"device_minorType": "Headphones"}} becomes a device named "Pods", whose id is
                // "Pods" too because no address is given.
                for (auto it = named.begin(); it != named.end(); ++it) {
                    if (!it.value().isObject())
                        continue;
                    const QJsonObject properties = it.value().toObject();
                    const QJsonValue minorType = properties.value(QLatin1String("device_minorType"));
                    if (!minorType.isString() || minorType.toString() != QLatin1String("Headphones"))
                        continue;
                    const QJsonValue address = properties.value(QLatin1String("device_address"));
                    Device device;
                    device.id = address.isString() ? address.toString() : it.key();
                    device.name = it.key();
                    device.isConnected = connected;
                    if (connected)
                        device.battery = profilerBattery(properties);
                    devices.append(device);
                }
            }
        }
    }
    return devices;
}

} // namespace

QString AirPods::normalised(const QString& address)
{
    // "0a-1b" becomes "0A:1B". The text is not checked for being an address.
    return address.toUpper().replace(u'-', u':');
}

QCoro::Task<QList<AirPods::Device>> AirPods::discover()
{
    // Arguments are built outside the co_await expression (g++ 12 mis-compiles literals inside it).
    const QStringList arguments{QStringLiteral("SPBluetoothDataType"), QStringLiteral("-json")};
    // The exit status is not looked at: a tool that did not start leaves `out` empty, which is no
    // valid JSON and ends as an empty list.
    const Command::Output output = co_await Command::run(QStringLiteral("/usr/sbin/system_profiler"), arguments);
    QList<Device> devices = parseReport(output.out);
    // Compares case-sensitively by character code, so "Zen" comes before "alpha".
    std::stable_sort(devices.begin(), devices.end(),
                     [](const Device& a, const Device& b) { return QString::compare(a.name, b.name) < 0; });
    co_return devices;
}

QCoro::Task<> AirPods::setConnected(QString id, bool connected)
{
    // The lambda holds copies of both arguments. The error travels back as a value and is thrown
    // only after the co_await, so the caller receives it from this task.
    QFuture<std::optional<TumblerError>> work = QtConcurrent::run([id, connected] { return changeConnection(id, connected); });
    const std::optional<TumblerError> error = co_await work;
    if (error)
        throw *error;
}

std::optional<QString> AirPods::mostRecentlyUsed(const QStringList& ids)
{
    // Stricter than changeConnection(): without full permission the paired list is not even asked
    // for.
    if (BluetoothDevices::authorization() != BluetoothAuthorization::allowedAlways)
        return std::nullopt;
    QSet<QString> wanted;
    for (const QString& id : ids)
        wanted.insert(normalised(id));
    std::optional<std::pair<QString, QDateTime>> best;
    for (const BluetoothDevice& device : BluetoothDevices::paired()) {
        if (device.address.isEmpty())
            continue;
        const QString address = normalised(device.address);
        if (!wanted.contains(address))
            continue;
        // A device without a valid date counts as used on the first day of year 1, so it loses to
        // one with a real date but can still be chosen when no match has one.
        const QDateTime used = device.lastAccess.isValid() ? device.lastAccess : QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // Strictly later, so on a tie the device listed first stays.
        if (!best || used > best->second)
            best = {address, used};
    }
    if (!best)
        return std::nullopt;
    return best->first;
}

// Covers the same fields as operator==, so equal devices get equal hashes. has_value() goes in as
// well because a missing battery and an empty text are not equal.
size_t qHash(const AirPods::Device& device, size_t seed)
{
    return qHashMulti(seed, device.id, device.name, device.isConnected, device.battery.value_or(QString()),
                      device.battery.has_value());
}

} // namespace tumblers
