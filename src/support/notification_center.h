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

// The app's in-process notifications ("Tumblers.panelWillOpen", "ScreenShareWatch.didChange", …).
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

// The in-process notifications of the palette.
namespace PaletteNotifications {
// Posted on every opening of the palette; no object, no user-info.
inline constexpr const char* paletteDidOpen = "Tumblers.paletteDidOpen";
} // namespace PaletteNotifications

} // namespace tumblers
