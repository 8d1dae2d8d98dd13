/*
 * Keeps a record of posted notifications and delivers them to observers within the process. A post
 * is recorded at once but signalled through the event loop, so a test can read the record before
 * any observer has run.
 */
#include "platform/preferences/distributed_notifications.h"

#include "support/shared.h"
#include "platform/sim/control.h"

#include <QCoreApplication>

namespace tumblers::platform {

namespace {
QList<DistributedNotification>& posts()
{
    static QList<DistributedNotification> list;
    // Registers the clearing once, at the first use of the list.
    static const bool registered = [] {
        Shared::onReset([] { posts().clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return list;
}
} // namespace

DistributedNotificationCenter& DistributedNotificationCenter::shared()
{
    return Shared::instance<DistributedNotificationCenter>();
}

void DistributedNotificationCenter::post(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    DistributedNotification notification{name, object, userInfo};
    posts().append(notification);
    // Queued, so post() returns before handlers run, and an observer added before the event loop
    // turns still gets it.
    QMetaObject::invokeMethod(this, [this, notification] { Q_EMIT delivered(notification); }, Qt::QueuedConnection);
}

QMetaObject::Connection DistributedNotificationCenter::observe(
    const QString& name, QObject* context, std::function<void(const DistributedNotification&)> handler)
{
    // The connection ends with context. Names must match exactly; the object is not compared.
    return connect(this, &DistributedNotificationCenter::delivered, context,
                   [name, handler = std::move(handler)](const DistributedNotification& notification) {
                       if (notification.name == name)
                           handler(notification);
                   });
}

namespace sim {
QList<DistributedNotification> distributedPosts()
{
    return posts();
}

void clearDistributedPosts()
{
    posts().clear();
}
} // namespace sim

} // namespace tumblers::platform
