/*
 * Posts a key-down and key-up of V with the Command flag set on both, so no separate Command press
 * is needed. Both events are made before either is posted, so a failure never leaves V down
 * without its release.
 */
#include "system/input/plain_paste.h"

#include "platform/input/accessibility.h"
#include "platform/input/event_taps.h"

namespace tumblers {

bool PlainPaste::paste()
{
    using platform::EventPosting;
    if (!platform::Accessibility::isTrusted(false))
        return false;
    constexpr quint16 keyV = 9;
    std::optional<platform::KeyboardEvent> down = EventPosting::keyboardEvent(keyV, true);
    std::optional<platform::KeyboardEvent> up = EventPosting::keyboardEvent(keyV, false);
    if (!down || !up)
        return false;
    down->flags = platform::eventFlag::command;
    up->flags = platform::eventFlag::command;
    EventPosting::postAtHIDTap(*down);
    EventPosting::postAtHIDTap(*up);
    return true;
}

} // namespace tumblers
