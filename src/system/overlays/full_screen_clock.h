#pragma once

#include "platform/apps/process_activity.h"
#include "platform/input/event_monitors.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace tumblers {

// The main screen as one large clock for a room to see: a black key window above everything, which
// keeps the display awake while it is open. Esc or a click closes it.
class FullScreenClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FullScreenClock() override;

    static inline const char* activityReason = "Tumblers clock, full screen";

    // Opens the clock unless it is open already; nothing without a main screen.
    void show();
    // Closes it, removing the key monitor and ending the keep-awake activity.
    void close();

    bool isOpen() const { return open_; }
    QObject* window() const { return window_; }

Q_SIGNALS:
    void openChanged();

private:
    bool open_ = false;
    QPointer<QObject> window_;
    std::optional<platform::EventMonitors::Token> monitor_;
    std::optional<platform::ProcessActivity::Token> awake_;
};

} // namespace tumblers
