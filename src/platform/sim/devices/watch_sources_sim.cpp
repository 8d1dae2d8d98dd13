// The simulated Mac's sources of the rule watchers: Wi-Fi SSID events, Location Services permission,
// USB devices with their notifications and the user's session. Tests steer them from any thread.

#include "platform/devices/location.h"
#include "platform/devices/radios.h"
#include "platform/devices/usb.h"
#include "platform/apps/workspace.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/devices/watch_sources_control.h"

#include "support/shared.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace tumblers::platform {

namespace {

struct Device {
    QString ioClass;
    QVariant productName;
};

struct Registration {
    QString type;
    QString ioClass;
    std::function<void()> callback;
};

struct State {
    QMutex lock;
    QString monitoringFailure;
    std::function<void()> ssidHandler;
    LocationAuthorization authorization = LocationAuthorization::notDetermined;
    int locationRequests = 0;
    int nextToken = 1;
    QHash<int, std::function<void()>> locationDelegates;
    QMap<int, Device> devices;
    bool portFails = false;
    QSet<QString> failingTypes;
    QHash<int, Registration> registrations;
};

State& state()
{
    return Shared::instance<State>();
}

// Runs `work` on the main thread, as a source of the main run loop would.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Tells the registrations of the type and class, on the main thread; a registration removed by then
// (its port gone) is not called.
void notify(const QString& type, const QString& ioClass)
{
    QList<int> tokens;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        for (auto it = s.registrations.cbegin(); it != s.registrations.cend(); ++it)
            if (it->type == type && it->ioClass == ioClass)
                tokens.append(it.key());
    }
    for (const int token : tokens) {
        onMainThread([token] {
            std::function<void()> callback;
            {
                State& s = state();
                QMutexLocker locker(&s.lock);
                if (!s.registrations.contains(token))
                    return;
                callback = s.registrations.value(token).callback;
            }
            callback();
        });
    }
}

} // namespace

QString WiFiInterface::ssid() const
{
    return locationAllowsNetworkName() ? networkName() : QString();
}

bool startMonitoringSSIDChanges(std::function<void()> handler, QString* error)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.monitoringFailure.isEmpty()) {
        if (error)
            *error = s.monitoringFailure;
        return false;
    }
    s.ssidHandler = std::move(handler);
    return true;
}

LocationManager::LocationManager(std::function<void()> authorizationChanged)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    token_ = s.nextToken++;
    s.locationDelegates.insert(token_, std::move(authorizationChanged));
}

LocationManager::~LocationManager()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.locationDelegates.remove(token_);
}

LocationAuthorization LocationManager::authorizationStatus() const
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.authorization;
}

void LocationManager::requestWhenInUseAuthorization()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    ++s.locationRequests;
}

bool locationAllowsNetworkName()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.authorization == LocationAuthorization::authorizedAlways ||
           s.authorization == LocationAuthorization::authorizedWhenInUse;
}

QVariantList usbProductNames(const QString& ioClass)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    QVariantList names;
    for (const Device& device : std::as_const(s.devices))
        if (device.ioClass == ioClass)
            names.append(device.productName);
    return names;
}

std::unique_ptr<USBNotificationPort> USBNotificationPort::create()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (s.portFails)
        return nullptr;
    return std::unique_ptr<USBNotificationPort>(new USBNotificationPort);
}

USBNotificationPort::~USBNotificationPort()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    for (const int token : tokens_)
        s.registrations.remove(token);
}

bool USBNotificationPort::addNotification(const QString& type, const QString& ioClass, std::function<void()> callback)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (s.failingTypes.contains(type))
        return false;
    const int token = s.nextToken++;
    s.registrations.insert(token, Registration{type, ioClass, std::move(callback)});
    tokens_.push_back(token);
    return true;
}

namespace sim {

void setWiFiMonitoringFailure(const QString& description)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.monitoringFailure = description;
}

void changeWiFiNetwork(const QString& name)
{
    setWiFiNetwork(name);
    std::function<void()> handler;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        handler = s.ssidHandler;
    }
    if (handler)
        handler();
}

void setLocationAuthorization(LocationAuthorization authorization)
{
    QList<std::function<void()>> delegates;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        s.authorization = authorization;
        delegates = s.locationDelegates.values();
    }
    for (const auto& delegate : delegates)
        delegate();
}

int locationRequests()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.locationRequests;
}

int plugUSBDevice(const QString& ioClass, const QVariant& productName)
{
    int handle = 0;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        handle = s.nextToken++;
        s.devices.insert(handle, Device{ioClass, productName});
    }
    notify(QStringLiteral("IOServiceMatched"), ioClass);
    return handle;
}

void unplugUSBDevice(int handle)
{
    QString ioClass;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        if (!s.devices.contains(handle))
            return;
        ioClass = s.devices.take(handle).ioClass;
    }
    notify(QStringLiteral("IOServiceTerminate"), ioClass);
}

void setUSBPortFails(bool fails)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.portFails = fails;
}

void setUSBRegistrationFails(const QString& type, bool fails)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (fails)
        s.failingTypes.insert(type);
    else
        s.failingTypes.remove(type);
}

int usbNotificationCount()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return int(s.registrations.size());
}

void wakeFromSleep()
{
    onMainThread([] { Q_EMIT Workspace::shared().didWake(); });
}

void setSessionActive(bool active)
{
    onMainThread([active] {
        if (active)
            Q_EMIT Workspace::shared().sessionDidBecomeActive();
        else
            Q_EMIT Workspace::shared().sessionDidResignActive();
    });
}

} // namespace sim

} // namespace tumblers::platform
