// Posting synthetic events in the simulated Mac: they are kept for tests to read.

#include "platform/event_taps.h"

#include "support/shared.h"
#include "platform/sim/event_taps_control.h"

#include <QList>
#include <QMutex>

namespace tumblers::platform {

namespace {

// Stands in for the system's keyboard event posting: events are built as plain values and appended
// to a list. One mutex-guarded State is shared by the EventPosting methods and by the sim
// functions that make creation fail or read the list back.
struct State {
    QMutex lock;
    bool fail = false;
    QList<KeyboardEvent> posted;
};

State& state()
{
    static State instance;
    // The initializer runs once, on the first call, so the callback is registered a single time. A
    // reset empties the instance in place, which keeps the references handed out here valid.
    static const bool registered = [] {
        Shared::onReset([] {
            QMutexLocker locker(&instance.lock);
            instance.fail = false;
            instance.posted.clear();
        });
        return true;
    }();
    Q_UNUSED(registered);
    return instance;
}

} // namespace

std::optional<KeyboardEvent> EventPosting::keyboardEvent(quint16 keyCode, bool keyDown)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    if (s.fail)
        return std::nullopt;
    return KeyboardEvent{keyCode, keyDown, 0, 0};
}

void EventPosting::postAtHIDTap(const KeyboardEvent& event)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.posted.append(event);
}

namespace sim {

void setKeyboardEventsFail(bool fail)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.fail = fail;
}

QList<KeyboardEvent> postedEvents()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.posted;
}

} // namespace sim

} // namespace tumblers::platform
