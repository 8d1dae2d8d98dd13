#include "system/apps/clock_relay.h"

namespace tumblers {

QList<QRectF> ClockRelay::frames() const
{
    std::lock_guard guard(lock_);
    return frames_;
}

void ClockRelay::setFrames(const QList<QRectF>& frames)
{
    std::lock_guard guard(lock_);
    frames_ = frames;
}

void ClockRelay::start()
{
    std::lock_guard guard(lock_);
    running_ = true;
}

void ClockRelay::stop()
{
    std::lock_guard guard(lock_);
    running_ = false;
}

bool ClockRelay::isRunning() const
{
    std::lock_guard guard(lock_);
    return running_;
}

} // namespace tumblers
