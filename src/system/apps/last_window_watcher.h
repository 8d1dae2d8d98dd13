#pragma once

#include "support/clock.h"
#include "platform/apps/workspace.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace tumblers {

// Quits an app once its last window has closed, by counting every app's windows every 2 s.
// Apps that never had a window, kept apps, Finder, this app and apps with a menu-bar item are left
// alone. Lives on the GUI thread.
class LastWindowWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LastWindowWatcher() override;

    bool isOn() const { return on_; }
    // Throws needsAccessibility without trust, and stays off.
    void start();
    // Stops the loop and forgets every count.
    void stop();

    // One scan of the running apps.
    void tick();

    // The largest window count seen for each app since it was last quit or forgotten.
    const QHash<qint32, int>& seen() const { return seen_; }

private:
    bool on_ = false;
    std::optional<CancelToken> loop_;
    QHash<qint32, int> seen_;
};

} // namespace tumblers
