#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace tumblers {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The app's in-process notifications, named in support/notification_names.h.
// Posting delivers synchronously to every observer of that name, in the order they began observing.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // Observes `name` until `context` is destroyed or the returned connection is disconnected.
    QMetaObject::Connection observe(const QString& name, QObject* context,
                                    std::function<void(const Notification&)> handler);

Q_SIGNALS:
    void posted(const tumblers::Notification& notification);
};

} // namespace tumblers
