#include "system/preferences/menu_clock.h"

#include "system/preferences/prefs.h"
#include "system/apps/restart.h"
#include "support/stored_value.h"

namespace tumblers::MenuClock {

namespace {
const QString domain = QStringLiteral("com.apple.menuextra.clock");
const QString secondsKey = QStringLiteral("ShowSeconds");
const QString hours24Key = QStringLiteral("Show24Hour");

QCoro::Task<> write(QString key, bool value)
{
    Prefs::set(key, value, domain);
    co_await Restart::app(QStringLiteral("ControlCenter"));
}
} // namespace

bool showsSeconds()
{
    return storedBool(Prefs::get(secondsKey, domain)).value_or(false);
}

bool is24Hour()
{
    return storedBool(Prefs::get(hours24Key, domain)).value_or(false);
}

QCoro::Task<> setSeconds(bool seconds)
{
    return write(secondsKey, seconds);
}

QCoro::Task<> setHours24(bool hours24)
{
    return write(hours24Key, hours24);
}

} // namespace tumblers::MenuClock
