/*
 * Describes, stores and reads back a trigger, a variant that holds the values of exactly one
 * condition. kind() names the alternative held; toJson() writes that name as the key, and
 * fromJson() picks the matching reader by it, so both sides must agree on every key. title() and
 * shortText() word a trigger that has its values, while title(Kind), symbol(Kind) and start(Kind)
 * serve a kind for which no values exist yet. Weekdays are kept as numbers from Sunday = 1 and
 * meet Qt's numbering in the two converters below, which orderedWeekdays() and days() use.
 */
#include "model/modes/trigger.h"

#include "model/catalog/off_timer.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/localization.h"
#include "support/raw_value.h"

#include <QLocale>
#include <QSet>

namespace tumblers {

namespace {

// The user's calendar counts weekdays from Sunday = 1; Qt from Monday = 1.
qint64 fromQtDay(Qt::DayOfWeek day)
{
    // Sunday is 7 in Qt, and 7 % 7 + 1 gives 1; Monday goes from 1 to 2 and Saturday from 6 to 7.
    return qint64(day) % 7 + 1;
}

int toQtDay(qint64 weekday)
{
    // Sunday needs its own case, since 1 - 1 would give 0, which is no Qt day. Monday goes from 2
    // to 1 and Saturday from 7 to 6.
    return weekday == 1 ? 7 : int(weekday - 1);
}

// Splits minutes after midnight into the hour and minute that OffTimer::clock takes: 570 becomes 9
// and 30. Nothing wraps at the end of the day, so 1440 is passed on as hour 24.
QString clock(qint64 minutes)
{
    return OffTimer::clock(minutes / 60, minutes % 60);
}

} // namespace

// Five alternatives stand for one kind each, while Plain carries its kind with it. std::visit
// needs an overload for each alternative, so one added to Value without a line here does not
// compile.
Trigger::Kind Trigger::kind() const
{
    struct {
        Kind operator()(const AppOpen&) const { return Kind::appOpen; }
        Kind operator()(const BatteryBelow&) const { return Kind::batteryBelow; }
        Kind operator()(const Wifi&) const { return Kind::wifi; }
        Kind operator()(const Device&) const { return Kind::device; }
        Kind operator()(const Time&) const { return Kind::time; }
        Kind operator()(const Plain& p) const { return p.kind; }
    } visitor;
    return std::visit(visitor, value_);
}

// For an app the bundle identifier alone decides, and its display name may be empty. Battery, time
// and plain triggers have no text that could be left blank, so they fall through to true.
bool Trigger::isComplete() const
{
    if (const auto* app = as<AppOpen>())
        return !app->bundleID.isEmpty();
    if (const auto* wifi = as<Wifi>())
        return !wifi->ssid.isEmpty();
    if (const auto* device = as<Device>())
        return !device->name.isEmpty();
    return true;
}

QString Trigger::title() const
{
    if (const auto* app = as<AppOpen>())
        return L("While %1 is open").arg(app->name);
    // Only %1 is a place to fill; the percent sign after it stays as the unit, so 20 reads as 20%.
    if (const auto* battery = as<BatteryBelow>())
        return L("While the battery is below %1%").arg(battery->percent);
    if (const auto* wifi = as<Wifi>())
        return L("While on the %1 network").arg(wifi->ssid);
    if (const auto* device = as<Device>())
        return L("While %1 is plugged in").arg(device->name);
    if (const auto* time = as<Time>()) {
        const QString start = OffTimer::clock(time->hour, time->minute);
        // One arg() call takes all three texts and fills the places in a single pass, so text
        // already put in is not searched for markers again.
        if (time->until) {
            // A time trigger with an end, e.g. 'From 9:00 to 12:00, on weekdays'.
            return L("From %1 to %2, %3").arg(start, clock(*time->until), days(time->weekdays));
        }
        return L("At %1, %2").arg(start, days(time->weekdays));
    }
    // Kinds with values have returned above, which leaves `locked` for the default. A new kind
    // without values needs its own case here and in shortText(), or it would read as the locked
    // screen.
    switch (kind()) {
    case Kind::sharing:
        return L("While the screen is shared or recorded");
    case Kind::onBattery:
        return L("While on battery");
    case Kind::charging:
        return L("While on the charger");
    case Kind::display:
        return L("While a second display is connected");
    case Kind::focus:
        return L("While a Focus is on");
    default:
        return L("While the screen is locked");
    }
}

QString Trigger::shortText() const
{
    if (const auto* app = as<AppOpen>())
        return app->name;
    if (const auto* battery = as<BatteryBelow>())
        return L("the battery is below %1%").arg(battery->percent);
    if (const auto* wifi = as<Wifi>())
        return L("the %1 network").arg(wifi->ssid);
    if (const auto* device = as<Device>())
        return L("%1 plugged in").arg(device->name);
    // The weekdays are left out to keep the phrase short; title() is the one that names them.
    if (const auto* time = as<Time>()) {
        const QString start = OffTimer::clock(time->hour, time->minute);
        return time->until ? start + QStringLiteral("–") + clock(*time->until) : start;
    }
    switch (kind()) {
    case Kind::sharing:
        return L("screen sharing");
    case Kind::onBattery:
        return L("battery power");
    case Kind::charging:
        return L("the charger");
    case Kind::display:
        return L("a second display");
    case Kind::focus:
        return L("a Focus is on");
    default:
        return L("the screen locked");
    }
}

QJsonObject Trigger::toJson() const
{
    QJsonObject inner;
    if (const auto* app = as<AppOpen>()) {
        inner = {{QStringLiteral("bundleID"), app->bundleID}, {QStringLiteral("name"), app->name}};
    } else if (const auto* battery = as<BatteryBelow>()) {
        inner = {{QStringLiteral("percent"), battery->percent}};
    } else if (const auto* wifi = as<Wifi>()) {
        inner = {{QStringLiteral("ssid"), wifi->ssid}};
    } else if (const auto* device = as<Device>()) {
        inner = {{QStringLiteral("name"), device->name}};
    } else if (const auto* time = as<Time>()) {
        QJsonArray weekdays;
        for (const qint64 day : time->weekdays)
            weekdays.append(day);
        inner = {{QStringLiteral("hour"), time->hour},
                 {QStringLiteral("minute"), time->minute},
                 {QStringLiteral("weekdays"), weekdays}};
        // A point in time gets no `until` key, and fromJson() takes the missing key as no end, so
        // the optional survives the round trip.
        if (time->until)
            inner.insert(QStringLiteral("until"), *time->until);
    }
    // A plain kind matched no branch above and is written with an empty object, because its key
    // already says everything.
    return {{rawValue(kind()), inner}};
}

Trigger Trigger::fromJson(const QJsonValue& value)
{
    const QJsonObject outer = json::object(value);
    std::optional<Kind> found;
    int count = 0;
    // Keys that name no kind are passed over. An object with `wifi` and an unknown key reads as a
    // network trigger, one with both `wifi` and `focus` counts two and throws, and an empty one
    // counts none and throws too.
    for (auto it = outer.begin(); it != outer.end(); ++it) {
        if (const auto kind = fromRaw<Kind>(it.key())) {
            found = kind;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError::typeMismatch(QStringLiteral("Invalid number of keys found, expected one."));
    return json::underKey(rawValue(*found), [&] { return fromJson(*found, json::object(outer.value(rawValue(*found)))); });
}

Trigger Trigger::fromJson(Kind kind, const QJsonObject& inner)
{
    switch (kind) {
    case Kind::appOpen:
        return appOpen(json::string(inner, QStringLiteral("bundleID")), json::string(inner, QStringLiteral("name")));
    case Kind::batteryBelow:
        return batteryBelow(json::integer(inner, QStringLiteral("percent")));
    case Kind::wifi:
        return wifi(json::string(inner, QStringLiteral("ssid")));
    case Kind::device:
        return device(json::string(inner, QStringLiteral("name")));
    case Kind::time: {
        const qint64 hour = json::integer(inner, QStringLiteral("hour"));
        const qint64 minute = json::integer(inner, QStringLiteral("minute"));
        QList<qint64> weekdays;
        const QJsonValue daysValue = json::required(inner, QStringLiteral("weekdays"));
        json::underKey(QStringLiteral("weekdays"), [&] {
            const QJsonArray days = json::array(daysValue);
            for (qsizetype i = 0; i < days.size(); ++i)
                weekdays.append(json::atIndex(i, [&] { return json::integer(days[i]); }));
        });
        std::optional<qint64> until;
        if (json::present(inner, QStringLiteral("until")))
            until = json::integer(inner, QStringLiteral("until"));
        return time(hour, minute, weekdays, until);
    }
    // The kinds without values need nothing from `inner`, so whatever it contains is ignored.
    default:
        return Trigger(Plain{kind});
    }
}

// `time` breaks out to the last return, so there is a result without a default case. That lets a
// compiler that checks enum switches point out a new kind with no title; symbol(Kind) is built the
// same way.
QString Trigger::title(Kind kind)
{
    switch (kind) {
    case Kind::appOpen:
        return L("An app is open");
    case Kind::sharing:
        return L("The screen is shared or recorded");
    case Kind::onBattery:
        return L("On battery");
    case Kind::charging:
        return L("On the charger");
    case Kind::batteryBelow:
        return L("Battery is low");
    case Kind::display:
        return L("A second display is connected");
    case Kind::wifi:
        return L("On a Wi‑Fi network");
    case Kind::device:
        return L("A device is plugged in");
    case Kind::focus:
        return L("A Focus is on");
    case Kind::locked:
        return L("The screen is locked");
    case Kind::time:
        break;
    }
    return L("At a time");
}

QString Trigger::symbol(Kind kind)
{
    switch (kind) {
    case Kind::appOpen:
        return QStringLiteral("app.badge");
    case Kind::sharing:
        return QStringLiteral("rectangle.dashed.badge.record");
    case Kind::onBattery:
        return QStringLiteral("battery.75percent");
    case Kind::charging:
        return QStringLiteral("battery.100percent.bolt");
    case Kind::batteryBelow:
        return QStringLiteral("battery.25percent");
    case Kind::display:
        return QStringLiteral("display.2");
    case Kind::wifi:
        return QStringLiteral("wifi");
    case Kind::device:
        return QStringLiteral("cable.connector");
    case Kind::focus:
        return QStringLiteral("moon.circle.fill");
    case Kind::locked:
        return QStringLiteral("lock.fill");
    case Kind::time:
        break;
    }
    return QStringLiteral("clock.fill");
}

// App, network and device triggers start with empty text, so isComplete() is false for them until
// the user has filled them in. The other kinds are complete from the start.
Trigger Trigger::start(Kind kind)
{
    switch (kind) {
    case Kind::appOpen:
        return appOpen({}, {});
    case Kind::batteryBelow:
        return batteryBelow(20);
    case Kind::wifi:
        return wifi({});
    case Kind::device:
        return device({});
    case Kind::time:
        // With no weekdays and no end this means 20:00 every day, as a point in time.
        return time(20, 0);
    default:
        return Trigger(Plain{kind});
    }
}

QList<qint64> Trigger::orderedWeekdays()
{
    const qint64 first = fromQtDay(QLocale().firstDayOfWeek());
    QList<qint64> days;
    // Counts seven days on from the first and wraps after 7. With Monday first (2) the list is 2,
    // 3, 4, 5, 6, 7, 1: the last step is (2 - 1 + 6) % 7 + 1 = 1.
    for (qint64 i = 0; i < 7; ++i)
        days.append((first - 1 + i) % 7 + 1);
    return days;
}

QString Trigger::days(const QList<qint64>& weekdays)
{
    // The set drops duplicates and order, so the comparisons below depend only on which days
    // occur: 6, 5, 4, 3, 2, 2 still counts as weekdays.
    const QSet<qint64> set(weekdays.begin(), weekdays.end());
    if (set.isEmpty() || set.size() == 7)
        return L("every day");
    if (set == QSet<qint64>{2, 3, 4, 5, 6})
        return L("on weekdays");
    if (set == QSet<qint64>{1, 7})
        return L("on weekends");
    const QLocale locale;
    QStringList names;
    // Walking the calendar's order rather than the stored one makes the names follow the user's
    // week: 6, 2, 4 is listed as Monday, Wednesday, Friday.
    for (const qint64 day : orderedWeekdays()) {
        if (set.contains(day))
            names.append(locale.dayName(toQtDay(day), QLocale::ShortFormat));
    }
    return locale.createSeparatedList(names);
}

} // namespace tumblers
