#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <mutex>

namespace tumblers {

// Passes clicks on the system clock through while menu-bar icons are hidden. So far it keeps the
// clock's frames (shared with its own thread under its lock) and whether it runs; the click watch
// comes with revealing.
class ClockRelay {
public:
    using ClickHandler = std::function<void(QPointF location)>;
    explicit ClockRelay(ClickHandler onClick) : onClick_(std::move(onClick)) {}

    QList<QRectF> frames() const;
    void setFrames(const QList<QRectF>& frames);

    void start();
    void stop();
    bool isRunning() const;

private:
    ClickHandler onClick_;
    mutable std::mutex lock_;
    QList<QRectF> frames_;
    bool running_ = false;
};

} // namespace tumblers
