#pragma once

#include "platform/input/event_taps.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tumblers {

class PassTap;

// Passes clicks on the system clock through while menu-bar icons are hidden: an event tap on a thread
// of its own swallows a plain press inside the clock's frames, and the release that belongs to it,
// and reports the press's location. Frames are in the events' space (Qt's global, y down).
class ClockRelay {
public:
    // Marks the mouse events the app posts for itself: the relay lets them pass.
    static constexpr qint64 ownEventMarker = 0x54756d62;
    static const QString threadName;

    // `onClick` runs on the tap's thread, outside the lock, for every press the relay swallows.
    using ClickHandler = std::function<void(QPointF location)>;
    explicit ClockRelay(ClickHandler onClick);
    // Stops the tap first when it still runs.
    ~ClockRelay();
    ClockRelay(const ClockRelay&) = delete;
    ClockRelay& operator=(const ClockRelay&) = delete;

    QList<QRectF> frames() const;
    void setFrames(const QList<QRectF>& frames);

    // Installs the tap and runs it on its thread; once only. Without a tap the relay stays inert.
    void start();
    // Ends the tap and joins its thread: once it returns no callback runs.
    void stop();
    bool isRunning() const;

    // The decision for one left-button press or release, on the tap's thread: true passes it.
    bool handle(quint32 type, const platform::InputEvent& event);

private:
    const ClickHandler onClick_;
    mutable std::mutex lock_;
    QList<QRectF> frames_;
    // Until when (uptime, ms) the release of a swallowed press is swallowed too.
    std::optional<qint64> swallowUpUntil_;
    std::unique_ptr<PassTap> tap_;
};

} // namespace tumblers
