/*
 * Reads and changes two Boolean settings of the menu bar clock. Both setters go through write(),
 * which stores the value before it restarts Control Center, so that the new process finds it.
 */
#include "system/preferences/menu_clock.h"

#include "system/apps/restart.h"
#include "system/preferences/bool_preference.h"

namespace tumblers::MenuClock {

namespace {
const QString menuClockDomain = QStringLiteral("com.apple.menuextra.clock");

BoolPreference seconds()
{
    return {QStringLiteral("ShowSeconds"), menuClockDomain};
}

BoolPreference hours24()
{
    return {QStringLiteral("Show24Hour"), menuClockDomain};
}

// Taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<> write(BoolPreference preference, bool on)
{
    preference.set(on);
    co_await Restart::app(QStringLiteral("ControlCenter"));
}
} // namespace

bool showsSeconds()
{
    return seconds().isOn();
}

bool is24Hour()
{
    return hours24().isOn();
}

QCoro::Task<> setSeconds(bool on)
{
    return write(seconds(), on);
}

QCoro::Task<> setHours24(bool on)
{
    return write(hours24(), on);
}

} // namespace tumblers::MenuClock
