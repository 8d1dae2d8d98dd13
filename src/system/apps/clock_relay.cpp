/*
 * Holds back plain left clicks on the clock and reports where they fell. start() lets a PassTap
 * call handle() on its own thread; a swallowed press leaves a deadline in `swallowUpUntil_` that
 * decides the fate of the next release. The mutex guards that deadline and the frames, but not
 * `tap_`, so start(), stop() and isRunning() must not overlap across threads.
 */
#include "system/apps/clock_relay.h"

#include "support/clock.h"
#include "system/input/pass_tap.h"

#include <algorithm>

namespace tumblers {

namespace {

constexpr qint64 releaseWindowMs = 1000;
constexpr quint64 leaveAlone = platform::eventFlag::shift | platform::eventFlag::control | platform::eventFlag::option |
                               platform::eventFlag::command;

} // namespace

const QString ClockRelay::threadName = QStringLiteral("Tumblers clock relay");

ClockRelay::ClockRelay(ClickHandler onClick) : onClick_(std::move(onClick)) {}

ClockRelay::~ClockRelay()
{
    stop();
}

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
    if (tap_)
        return;
    using namespace platform;
    const quint64 mask = eventMaskBit(eventType::leftMouseDown) | eventMaskBit(eventType::leftMouseUp);
    // The tap's callback refers to this relay without holding it: stop() joins the thread first.
    auto tap = std::make_unique<PassTap>(mask, [this](quint32 type, InputEvent& event) { return handle(type, event); });
    if (!tap->start(threadName))
        return;
    // Stored only after a successful start, so a failed one can be tried again.
    tap_ = std::move(tap);
}

void ClockRelay::stop()
{
    if (!tap_)
        return;
    tap_->stop();
    tap_.reset();
}

bool ClockRelay::isRunning() const
{
    return tap_ && tap_->isRunning();
}

bool ClockRelay::handle(quint32 type, const platform::InputEvent& event)
{
    using namespace platform;
    if (event.userData == ownEventMarker)
        return true;
    if (type == eventType::leftMouseUp) {
        std::lock_guard guard(lock_);
        // A press at 5000 ms sets 6000: a release at 5400 is swallowed and clears the deadline,
        // while one at 6000 or later passes.
        if (swallowUpUntil_ && *swallowUpUntil_ > Clock::uptimeMs()) {
            swallowUpUntil_.reset();
            return false;
        }
        return true;
    }
    if (type != eventType::leftMouseDown)
        return true;
    {
        std::lock_guard guard(lock_);
        const bool onClock = std::any_of(frames_.begin(), frames_.end(),
                                         [&](const QRectF& frame) { return frame.contains(event.location); });
        if (!onClock || (event.flags & leaveAlone)) {
            // Drops a deadline left by an earlier press, so that the release of this passed press
            // passes too.
            swallowUpUntil_.reset();
            return true;
        }
        swallowUpUntil_ = Clock::uptimeMs() + releaseWindowMs;
    }
    // Called with the lock released, so the handler may call setFrames() without deadlocking.
    if (onClick_)
        onClick_(event.location);
    return false;
}

} // namespace tumblers
