/*
 * Holds at most one display-sleep assertion, whose ID hold() and id() share through the static in
 * heldID(). Zero stands for none, which tells hold() whether to create, release or do nothing.
 */
#include "system/power/power_assertion.h"

#include "platform/devices/power.h"
#include "support/shared.h"

namespace tumblers {

namespace {
quint32& heldID()
{
    static quint32 value = 0;
    static const bool registered = [] {
        // A new simulated Mac holds nothing.
        Shared::onReset([] { value = 0; });
        return true;
    }();
    Q_UNUSED(registered);
    return value;
}
} // namespace

void PowerAssertion::hold(bool on)
{
    quint32& held = heldID();
    if (on) {
        if (held != 0)
            return;
        // A failed creation leaves 0, so the next hold(true) tries again.
        held = platform::power::createAssertion(QStringLiteral("PreventUserIdleDisplaySleep"), 255,
                                                QStringLiteral("Tumblers: Keep Awake"))
                   .value_or(0);
    } else if (held != 0) {
        platform::power::releaseAssertion(held);
        held = 0;
    }
}

quint32 PowerAssertion::id()
{
    return heldID();
}

} // namespace tumblers
