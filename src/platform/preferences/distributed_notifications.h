#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tumblers::platform {

struct DistributedNotification {
    QString name;
    QString object;
    QVariantMap userInfo;
};

// Notifications between processes ("com.apple.screenIsLocked", the preference change notices).
// Observers hear a post on the next turn of the event loop, as they would from another process.
class DistributedNotificationCenter : public QObject {
    Q_OBJECT
public:
    static DistributedNotificationCenter& shared();

    void post(const QString& name, const QString& object = {}, const QVariantMap& userInfo = {});

    QMetaObject::Connection observe(const QString& name, QObject* context,
                                    std::function<void(const DistributedNotification&)> handler);

Q_SIGNALS:
    void delivered(const tumblers::platform::DistributedNotification& notification);
};

} // namespace tumblers::platform
