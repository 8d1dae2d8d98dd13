#pragma once

#include "platform/apps/workspace.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tumblers {

// The apps that quitting and hiding the other apps leave alone, and the app that app actions aim at.
// Keeps the user's ordered list of kept bundle identifiers (stored as "keptApps"), the kept
// identifiers of each running mode, and the last app the user worked in. Lives on the GUI thread.
class KeptApps : public QObject {
    Q_OBJECT
public:
    // A kept or hideable app as the settings show it.
    struct App {
        QString id; // bundle identifier
        QString name;
        QIcon icon;
    };

    static KeptApps& shared();
    KeptApps();

    // Bundle identifiers of the kept apps, in the user's order. Every assignment is stored.
    const QStringList& ids() const { return ids_; }
    void setIds(QStringList value);
    // The kept identifiers of each running mode, by mode. Not stored.
    const QHash<QUuid, QSet<QString>>& inModes() const { return inModes_; }
    void setInModes(QHash<QUuid, QSet<QString>> value);

    // The app the actions aim at: the owner of the front window, else the front app, else the last
    // app the user worked in while it runs — each only when it is another regular app not kept.
    std::optional<platform::RunningApp> subject() const;
    // Whether the app is kept, in general or by a running mode.
    bool keeps(const platform::RunningApp& app) const;
    // Follows app activations from now on to remember the last app the user worked in. Once.
    void start();

    // Adds an identifier to the end of the list (not this app's, not twice) and stores it.
    void keep(const QString& id);
    // Removes every occurrence of the identifier and stores the list.
    void unkeep(const QString& id);

    // The kept apps that are installed, in list order.
    QList<App> installed() const;
    // The running regular apps that are neither kept nor this app, once each, by name.
    QList<App> hideable() const;
    // The installed app with the bundle identifier.
    static std::optional<App> app(const QString& id);

    // The list that "keptApps" starts from when nothing usable is stored.
    static const QStringList defaultIds;

Q_SIGNALS:
    void idsChanged();
    void inModesChanged();

private:
    bool isEligible(const platform::RunningApp& app) const;
    void store() const;

    QStringList ids_;
    QHash<QUuid, QSet<QString>> inModes_;
    std::optional<platform::RunningApp> lastWorkedIn_;
    QMetaObject::Connection activationObserver_;
};

} // namespace tumblers
