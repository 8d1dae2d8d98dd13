/*
 * Carries all named messages over the one posted() signal: post() emits, and the lambda that
 * observe() connects passes on only the notifications whose name matches.
 */
#include "support/notification_center.h"

#include "support/shared.h"

namespace tumblers {

NotificationCenter& NotificationCenter::defaultCenter()
{
    return Shared::instance<NotificationCenter>();
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    Q_EMIT posted(Notification{name, object, userInfo});
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, QObject* context,
                                                    std::function<void(const Notification&)> handler)
{
    // Each post runs the lambda of every connection, so names that differ cost one comparison per
    // observer.
    return connect(this, &NotificationCenter::posted, context,
                   [name, handler = std::move(handler)](const Notification& notification) {
                       if (notification.name == name)
                           handler(notification);
                   });
}

} // namespace tumblers
