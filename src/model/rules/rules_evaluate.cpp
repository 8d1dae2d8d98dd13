// The engine pass and what every trigger means at run time.

#include "model/rules/rules.h"

#include "model/modes/modes.h"
#include "platform/devices/power.h"
#include "platform/screens/screens.h"
#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "system/power/power_source.h"
#include "system/tools/focus.h"
#include "system/watchers/device_watch.h"
#include "system/watchers/lock_watch.h"
#include "system/watchers/wifi_watch.h"

#include <QPointer>
#include <QSet>

namespace tumblers {

namespace {

// Weekdays of the user's calendar count from Sunday = 1; Qt's from Monday = 1.
qint64 weekdayOf(const QDate& date)
{
    // Sunday is 7 in Qt and gives 7 % 7 + 1 = 1; Monday gives 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

const QString batteryPower = QStringLiteral("Battery Power");

// The type of the source that provides power now; none when the information cannot be read.
std::optional<QString> providingPowerSource()
{
    const auto info = platform::power::copyPowerSourcesInfo();
    if (!info)
        return std::nullopt;
    return info->providingType;
}

} // namespace

// Compares in local time, in whole minutes: 22:30 is 1350. The start belongs to the window and the
// end does not, so 540 to 1020 holds at 9:00 and no longer at 17:00.
bool Rules::within(qint64 from, qint64 to, const QList<qint64>& weekdays, const QDateTime& at)
{
    const QDateTime local = at.toLocalTime();
    const qint64 minute = local.time().hour() * 60 + local.time().minute();
    const qint64 weekday = weekdayOf(local.date());
    // The day before, in the same numbering: Sunday 1 gives 6 % 7 + 1 = 7, Monday 2 gives 7 % 7 +
    // 1 = 1.
    const qint64 yesterday = (weekday + 5) % 7 + 1;
    const bool everyDay = weekdays.isEmpty();
    // Equal ends mean the whole day, not an empty window.
    if (from == to)
        return everyDay || weekdays.contains(weekday);
    if (from < to) {
        if (!everyDay && !weekdays.contains(weekday))
            return false;
        return from <= minute && minute < to;
    }
    // Across midnight: the window belongs to the day it starts on.
    if (everyDay)
        return minute >= from || minute < to;
    if (weekdays.contains(weekday) && minute >= from)
        return true;
    // The morning part counts for the day before. With 1320 to 360 on Friday (6), Saturday at 5:00
    // has yesterday = 6 and 300 < 360, so it holds; Friday at 5:00 does not.
    if (weekdays.contains(yesterday))
        return minute < to;
    return false;
}

bool Rules::hasSecondDisplay()
{
    QList<quint32> displays;
    for (const platform::ScreenInfo& screen : platform::Screens::list()) {
        const QVariant number = screen.deviceDescription.value(QStringLiteral("NSScreenNumber"));
        if (number.isValid())
            displays.append(number.value<quint32>());
    }
    const auto builtin = [](quint32 display) { return platform::Screens::isBuiltin(display); };
    // Next to a built-in display, one other is enough. Without a built-in one it takes two, so a
    // desktop Mac with a single monitor has no second display.
    if (std::any_of(displays.cbegin(), displays.cend(), builtin))
        return std::any_of(displays.cbegin(), displays.cend(), [&](quint32 display) { return !builtin(display); });
    return displays.size() >= 2;
}

// Answers for this moment only and keeps no state; evaluate() compares the answer with the running
// record to see what starts or stops. An empty app, network or device name never holds.
bool Rules::holds(const Trigger& trigger)
{
    if (const auto* app = trigger.as<Trigger::AppOpen>())
        return !app->bundleID.isEmpty() && !platform::Workspace::shared().runningApps(app->bundleID).isEmpty();
    // An unknown charge counts as 100 percent, so a Mac without a battery does not trigger a
    // low-battery rule.
    if (const auto* battery = trigger.as<Trigger::BatteryBelow>())
        return PowerSource::batteryPercent().value_or(100) < battery->percent;
    if (const auto* wifi = trigger.as<Trigger::Wifi>()) {
        auto& watch = WiFiWatch::shared();
        // macOS reveals the network name only to apps with location access.
        watch.askForLocation();
        return !wifi->ssid.isEmpty() && watch.ssid() == wifi->ssid;
    }
    if (const auto* device = trigger.as<Trigger::Device>())
        return !device->name.isEmpty() && DeviceWatch::shared().attached().contains(device->name);
    if (const auto* time = trigger.as<Trigger::Time>()) {
        // A time without an end is a point, which evaluate() handles itself.
        if (!time->until)
            return false;
        return within(time->hour * 60 + time->minute, *time->until, time->weekdays, Clock::now());
    }
    switch (trigger.kind()) {
    case Trigger::Kind::sharing:
        return Modes::shared().isSharing();
    case Trigger::Kind::onBattery:
        return providingPowerSource() == batteryPower;
    case Trigger::Kind::charging: {
        const auto source = providingPowerSource();
        // A source that cannot be read counts as charging, which keeps this the exact opposite of
        // onBattery.
        return !source || *source != batteryPower;
    }
    case Trigger::Kind::display:
        return hasSecondDisplay();
    case Trigger::Kind::focus:
        return !Focus::activeModes().value_or(QStringList()).isEmpty();
    case Trigger::Kind::locked:
        return LockWatch::shared().isLocked();
    default:
        return false;
    }
}

QCoro::Task<> Rules::evaluate()
{
    // Nothing is awaited between this check and setting the flag, so on the main actor two passes
    // cannot overlap.
    if (!started_ || isEvaluating_)
        co_return;
    // The object may be destroyed during any wait, so self is checked after each one before a
    // member is touched.
    QPointer<Rules> self(this);
    setIsEvaluating(true);
    co_await Modes::shared().evaluate();
    if (!self)
        co_return;

    // Read once, so that slow steps of one rule cannot carry the next point in time past its
    // minute.
    const QDateTime now = Clock::now();
    const QDateTime local = now.toLocalTime();
    // A copy, because rules_ can be replaced while a rule's steps are awaited.
    const QList<Rule> rules = rules_;
    for (const Rule& rule : rules) {
        const Trigger::Time* time = rule.when.as<Trigger::Time>();
        if (time && !time->until) {
            // A point in time fires once on its minute and is never put back.
            if (!rule.isOn)
                continue;
            if (local.time().hour() != time->hour || local.time().minute() != time->minute)
                continue;
            if (!time->weekdays.isEmpty() && !time->weekdays.contains(weekdayOf(local.date())))
                continue;
            // Several passes can fall within the same minute. After firing at 8:00:05, a pass at
            // 8:00:40 is 35 seconds later and is skipped; the next day's is far beyond 120.
            if (firedAt_.contains(rule.id) && firedAt_.value(rule.id).secsTo(now) < 120)
                continue;
            firedAt_.insert(rule.id, now);
            Q_EMIT firedAtChanged();
            co_await apply(rule, false);
            if (!self)
                co_return;
            lastRun_.insert(rule.id, now);
            Q_EMIT lastRunChanged();
        } else if (rule.isOn && holds(rule.when)) {
            // Steps are applied once, when the trigger begins to hold. Later passes leave them
            // alone, so what the user changes by hand meanwhile is not forced back.
            if (running_.contains(rule.id))
                continue;
            // The entry is there from the start, and grows with every change as it is made.
            setRunning(rule.id, {});
            co_await apply(rule, true);
            if (!self)
                co_return;
            lastRun_.insert(rule.id, now);
            Q_EMIT lastRunChanged();
        } else if (running_.contains(rule.id)) {
            // Reached when the trigger stopped holding or the rule was switched off. Without
            // putsBack only the entry goes, and the changes stay in effect.
            if (!rule.putsBack) {
                removeRunning(rule.id);
                continue;
            }
            co_await putBack(running_.value(rule.id), rule.id);
            if (!self)
                co_return;
        }
    }

    // Rules deleted while they ran are always put back.
    const QList<QUuid> runningRules = running_.keys();
    // Walks a copy of the keys, because putBack() removes entries from running_ on the way.
    for (const QUuid& id : runningRules) {
        // Looks in the current rules_, not the copy made above, so a rule deleted during this pass
        // is also found.
        const bool exists = std::any_of(rules_.cbegin(), rules_.cend(), [&](const Rule& rule) { return rule.id == id; });
        if (exists || !running_.contains(id))
            continue;
        co_await putBack(running_.value(id), id);
        if (!self)
            co_return;
    }
    // The earlier exits that skip this happen only once the object is gone, so the flag cannot
    // stay set on a live one.
    setIsEvaluating(false);
}

} // namespace tumblers
