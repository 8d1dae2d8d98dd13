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

// Stands in for the event sources that rule watchers listen to, with one WatchSourcesState behind
// one mutex. Watchers register callbacks for SSID changes, location permission and USB devices;
// the sim functions change the state and then tell those callbacks. SSID and permission callbacks
// run directly on the calling thread, whereas USB, wake and session events are queued to the main
// thread. The mutex is not recursive, so callbacks are run after it is released and may call back
// into these functions.
struct Device {
    QString ioClass;
    QVariant productName;
};

// A registration hears an event only when both its type and its class equal those of the event;
// there is no matching by parent class.
struct WatchSourcesRegistration {
    QString type;
    QString ioClass;
    std::function<void()> callback;
};

struct WatchSourcesState {
    QMutex lock;
    QString monitoringFailure;
    // There is room for one handler: a later successful start replaces the earlier one.
    std::function<void()> ssidHandler;
    LocationAuthorization authorization = LocationAuthorization::notDetermined;
    int locationRequests = 0;
    // One counter numbers location managers, USB registrations and USB devices alike, so the
    // handle of the first device plugged in need not be 1.
    int nextToken = 1;
    QHash<int, std::function<void()>> locationDelegates;
    // Ordered by handle, which is the order of plugging in, so usbProductNames lists the devices
    // in that order.
    QMap<int, Device> devices;
    bool portFails = false;
    QSet<QString> failingTypes;
    QHash<int, WatchSourcesRegistration> registrations;
};

WatchSourcesState& watchSourcesState()
{
    return Shared::instance<WatchSourcesState>();
}

// Runs `work` on the main thread, as a source of the main run loop would.
void onMainThread(std::function<void()> work)
{
    // Queued even when the caller is already on the main thread: the work runs in a later pass of
    // the event loop, after the caller has gone on. The application object must exist.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Tells the registrations of the type and class, on the main thread; a registration removed by then
// (its port gone) is not called.
void notify(const QString& type, const QString& ioClass)
{
    // Tokens are collected instead of callbacks, so that each queued call can check whether its
    // registration still exists.
    QList<int> tokens;
    {
        WatchSourcesState& s = watchSourcesState();
        QMutexLocker locker(&s.lock);
        for (auto it = s.registrations.cbegin(); it != s.registrations.cend(); ++it)
            if (it->type == type && it->ioClass == ioClass)
                tokens.append(it.key());
    }
    for (const int token : tokens) {
        onMainThread([token] {
            std::function<void()> callback;
            {
                WatchSourcesState& s = watchSourcesState();
                QMutexLocker locker(&s.lock);
                if (!s.registrations.contains(token))
                    return;
                // Copied out so that the callback runs without the lock; it may then add
                // notifications or destroy its own port, both of which take the lock.
                callback = s.registrations.value(token).callback;
            }
            callback();
        });
    }
}

} // namespace

QString WiFiInterface::ssid() const
{
    // Both the location permission and a powered interface are needed. With permission denied the
    // name is empty even while networkName() has one.
    return locationAllowsNetworkName() ? networkName() : QString();
}

bool startMonitoringSSIDChanges(std::function<void()> handler, QString* error)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    // A failed start leaves a handler from an earlier start in place.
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
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    token_ = s.nextToken++;
    s.locationDelegates.insert(token_, std::move(authorizationChanged));
}

LocationManager::~LocationManager()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    // Later permission changes no longer reach this manager, because its delegate leaves the table
    // here.
    s.locationDelegates.remove(token_);
}

LocationAuthorization LocationManager::authorizationStatus() const
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    return s.authorization;
}

void LocationManager::requestWhenInUseAuthorization()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    ++s.locationRequests;
}

bool locationAllowsNetworkName()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    return s.authorization == LocationAuthorization::authorizedAlways ||
           s.authorization == LocationAuthorization::authorizedWhenInUse;
}

QVariantList usbProductNames(const QString& ioClass)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    QVariantList names;
    for (const Device& device : std::as_const(s.devices))
        if (device.ioClass == ioClass)
            names.append(device.productName);
    return names;
}

std::unique_ptr<USBNotificationPort> USBNotificationPort::create()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    // Only the creation of new ports is refused; existing ports and their registrations go on
    // working.
    if (s.portFails)
        return nullptr;
    return std::unique_ptr<USBNotificationPort>(new USBNotificationPort);
}

USBNotificationPort::~USBNotificationPort()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    // Removing the registrations also silences notifications already queued for them, since notify
    // looks the token up again before calling.
    for (const int token : tokens_)
        s.registrations.remove(token);
}

bool USBNotificationPort::addNotification(const QString& type, const QString& ioClass, std::function<void()> callback)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    // Checked only when registering: a type set to fail later does not affect registrations made
    // before.
    if (s.failingTypes.contains(type))
        return false;
    const int token = s.nextToken++;
    s.registrations.insert(token, WatchSourcesRegistration{type, ioClass, std::move(callback)});
    // The port remembers its tokens so that its destructor can remove exactly its own
    // registrations.
    tokens_.push_back(token);
    return true;
}

namespace sim {

void setWiFiMonitoringFailure(const QString& description)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    s.monitoringFailure = description;
}

void changeWiFiNetwork(const QString& name)
{
    // The network is set before the handler runs, so a handler that reads the name gets the new
    // one.
    setWiFiNetwork(name);
    std::function<void()> handler;
    {
        WatchSourcesState& s = watchSourcesState();
        QMutexLocker locker(&s.lock);
        // Copied under the lock and called outside it: a handler that asks for ssid() would
        // otherwise block on the same mutex.
        handler = s.ssidHandler;
    }
    if (handler)
        handler();
}

void setLocationAuthorization(LocationAuthorization authorization)
{
    QList<std::function<void()>> delegates;
    {
        WatchSourcesState& s = watchSourcesState();
        QMutexLocker locker(&s.lock);
        s.authorization = authorization;
        // The copies come from a hash, so delegates are told in no fixed order. They are told even
        // when the permission is the same as before.
        delegates = s.locationDelegates.values();
    }
    for (const auto& delegate : delegates)
        delegate();
}

int locationRequests()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    return s.locationRequests;
}

int plugUSBDevice(const QString& ioClass, const QVariant& productName)
{
    int handle = 0;
    {
        WatchSourcesState& s = watchSourcesState();
        QMutexLocker locker(&s.lock);
        handle = s.nextToken++;
        s.devices.insert(handle, Device{ioClass, productName});
    }
    // The device is already in the table, so a callback that lists the product names finds it.
    // notify takes the lock itself and must be called after the block above has released it.
    notify(QStringLiteral("IOServiceMatched"), ioClass);
    return handle;
}

void unplugUSBDevice(int handle)
{
    QString ioClass;
    {
        WatchSourcesState& s = watchSourcesState();
        QMutexLocker locker(&s.lock);
        // An unknown handle, or one already unplugged, sends no notification.
        if (!s.devices.contains(handle))
            return;
        // The class is kept from the removed entry because notify needs it to find the
        // registrations, and by then the device is no longer listed.
        ioClass = s.devices.take(handle).ioClass;
    }
    notify(QStringLiteral("IOServiceTerminate"), ioClass);
}

void setUSBPortFails(bool fails)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    s.portFails = fails;
}

void setUSBRegistrationFails(const QString& type, bool fails)
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    if (fails)
        s.failingTypes.insert(type);
    else
        s.failingTypes.remove(type);
}

int usbNotificationCount()
{
    WatchSourcesState& s = watchSourcesState();
    QMutexLocker locker(&s.lock);
    return int(s.registrations.size());
}

void wakeFromSleep()
{
    // The signal is emitted on the main thread, after this function may already have returned.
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
