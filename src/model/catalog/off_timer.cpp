/*
 * Holds a turn-off choice as one of three variants and carries it between stored text, keyed JSON,
 * display words and an actual moment. Reading text or JSON gives a complete timer or fails as a
 * whole. For a time of day, deadline works through onClock, which allows for the zone's clock
 * changes. The text form and the factories let through an hour such as 25, so deadline and clock
 * check the range themselves before they build a QTime.
 */
#include "model/catalog/off_timer.h"

#include "support/decoding_error.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/time_of_day.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tumblers {

namespace {

// Merges several lambdas into one callable, so that std::visit picks the one for the type the
// variant holds. A variant type without a matching lambda stops the build.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<qint64> offTimerInteger(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Matching the pattern does not ensure a fit: 9223372036854775808 is all digits but one above
    // the 64-bit maximum, so ok turns false and the result is nothing.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The first moment at which the zone's clock shows `time` on `date`. Where the clock skips that
// time, the first moment after the skip; where it shows it twice, the first of the two.
std::optional<QDateTime> onClock(QDate date, QTime time, const QTimeZone& zone)
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The wall time read as if it were UTC; taking the zone's offset away from it gives the real
    // moment.
    const qint64 wall = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    constexpr qint64 day = 24 * 3600 * 1000;
    std::optional<qint64> earliestValid;
    std::optional<qint64> earliestGuess;
    // The offset depends on the very moment sought, so the offsets found a day before, at and a
    // day after the wall time are tried. When New York's clocks go back, 1:30 gives 5:30 UTC with
    // the summer offset and 6:30 UTC with the winter one; both hold, and the earlier wins.
    for (const qint64 probe : {wall - day, wall, wall + day}) {
        const qint64 offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(probe, QTimeZone::utc())) * 1000LL;
        const qint64 guess = wall - offset;
        if (!earliestGuess || guess < *earliestGuess)
            earliestGuess = guess;
        const QDateTime candidate = QDateTime::fromMSecsSinceEpoch(guess, QTimeZone::utc());
        // A guess counts only when the zone really has the assumed offset at that moment.
        if (zone.offsetFromUtc(candidate) * 1000LL == offset && (!earliestValid || guess < *earliestValid))
            earliestValid = guess;
    }
    if (earliestValid)
        return QDateTime::fromMSecsSinceEpoch(*earliestValid, QTimeZone::utc());
    // Skipped: the clock jumps over this time at the next transition.
    const auto jump = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(*earliestGuess, QTimeZone::utc()));
    // For 2:30 on New York's spring change the guesses are 6:30 and 7:30 UTC, and neither holds.
    // The search starts from the earlier because it lies before the jump at 7:00 UTC; from the
    // later one it would find the autumn change. A zone with no further transition gives nothing.
    if (!jump.atUtc.isValid())
        return std::nullopt;
    return jump.atUtc.toUTC();
}

// Reads an integer member of a keyed object: an integer exactly, or a number without a fraction that
// fits; `low`...`high` bound it.
qint64 integerMember(const QJsonObject& object, const QString& key, qint64 low = std::numeric_limits<qint64>::min(),
                     qint64 high = std::numeric_limits<qint64>::max())
{
    if (!object.contains(key))
        throw DecodingError::keyNotFound(key);
    const QJsonValue value = object.value(key);
    // Integers pass this test too, because JSON has a single number type.
    if (!value.isDouble())
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode Int for \"%1\".").arg(key));
    // Two fallbacks tell an integer (kept exactly) from a number that is none.
    const qint64 number = value.toInteger(0);
    // For 2.5 the two calls return their fallbacks, 0 and 1, which differ; for 5 both return 5.
    if (number != value.toInteger(1))
        throw DecodingError::dataCorrupted(QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                                               .arg(QString::number(value.toDouble(), 'g', 17)));
    if (number < low || number > high)
        throw DecodingError::dataCorrupted(
            QStringLiteral("\"%1\" is %2, outside %3...%4.").arg(key).arg(number).arg(low).arg(high));
    return number;
}

QJsonObject nestedObject(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // A missing key reads as an undefined value, which is no object, so it throws here as well.
    if (!value.isObject())
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode a keyed object for \"%1\".").arg(key));
    return value.toObject();
}

} // namespace

// fromStored compares against these same leading words, so the two have to change together.
QString OffTimer::stored() const
{
    return std::visit(Overloaded{
                          [](const Never&) { return QStringLiteral("never"); },
                          [](const After& after) { return QStringLiteral("after:%1").arg(after.minutes); },
                          [](const At& at) { return QStringLiteral("at:%1:%2").arg(at.hour).arg(at.minute); },
                      },
                      value_);
}

std::optional<OffTimer> OffTimer::fromStored(const QString& stored)
{
    // With empty pieces dropped, an empty text or a lone colon leaves no piece and gives no timer.
    const QStringList pieces = stored.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString& kind = pieces.first();
    if (kind == QLatin1String("never"))
        return never();
    // The number of pieces must be exact: "after" and "after:5:1" match neither this branch nor
    // the next and give nothing.
    if (kind == QLatin1String("after") && pieces.size() == 2) {
        if (const auto minutes = offTimerInteger(pieces[1]))
            return after(*minutes);
        return std::nullopt;
    }
    if (kind == QLatin1String("at") && pieces.size() == 3) {
        const auto hour = offTimerInteger(pieces[1]);
        const auto minute = offTimerInteger(pieces[2]);
        // The range is not checked here: "at:25:0" gives a timer, and its deadline is nothing.
        if (hour && minute)
            return at(*hour, *minute);
    }
    return std::nullopt;
}

QJsonObject OffTimer::toJson() const
{
    if (const auto* after = std::get_if<After>(&value_))
        return {{QStringLiteral("after"), QJsonObject{{QStringLiteral("minutes"), QJsonValue(after->minutes)}}}};
    if (const auto* at = std::get_if<At>(&value_)) {
        const QJsonObject time{{QStringLiteral("hour"), QJsonValue(at->hour)},
                               {QStringLiteral("minute"), QJsonValue(at->minute)}};
        return {{QStringLiteral("at"), time}};
    }
    return {{QStringLiteral("never"), QJsonObject()}};
}

OffTimer OffTimer::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode a keyed object."));
    const QJsonObject object = json.toObject();
    const QString neverKey = QStringLiteral("never"), afterKey = QStringLiteral("after"), atKey = QStringLiteral("at");
    const int keys = int(object.contains(neverKey)) + int(object.contains(afterKey)) + int(object.contains(atKey));
    // Other keys are not counted and so are ignored. An object with both "after" and "at" counts
    // two and throws, so neither wins silently.
    if (keys != 1)
        throw DecodingError::typeMismatch(QStringLiteral("Invalid number of keys found, expected one."));
    if (object.contains(neverKey)) {
        // Called only for its check: the value must be an object, but what it contains is not
        // looked at.
        nestedObject(object, neverKey);
        return never();
    }
    // The minutes have no bounds here, so 0 or a negative number is read, and deadline then
    // answers nothing.
    if (object.contains(afterKey))
        return after(integerMember(nestedObject(object, afterKey), QStringLiteral("minutes")));
    const QJsonObject fields = nestedObject(object, atKey);
    return at(integerMember(fields, QStringLiteral("hour"), 0, 23), integerMember(fields, QStringLiteral("minute"), 0, 59));
}

QString OffTimer::title() const
{
    return std::visit(Overloaded{
                          [](const Never&) { return L("Never"); },
                          [](const After& after) { return L("After %1").arg(span(after.minutes)); },
                          [](const At& at) {
                              if (at.hour == 6 && at.minute == 0)
                                  return L("Tomorrow morning");
                              return L("At %1").arg(clock(at.hour, at.minute));
                          },
                      },
                      value_);
}

std::optional<QDateTime> OffTimer::deadline(const QDateTime& from, const QTimeZone& zone) const
{
    if (const auto* after = std::get_if<After>(&value_)) {
        // A span too long for any date never comes.
        constexpr qint64 longest = std::numeric_limits<qint64>::max() / 60'000 / 2;
        // The limit is half of what 64-bit milliseconds can hold, about 7.7e13 minutes. It keeps
        // the multiplication by 60 and the conversion to milliseconds from overflowing and leaves
        // room for the start time.
        if (after->minutes <= 0 || after->minutes > longest)
            return std::nullopt;
        const QDateTime end = from.addSecs(after->minutes * 60);
        return end.isValid() ? std::optional<QDateTime>(end.toUTC()) : std::nullopt;
    }
    const auto* at = std::get_if<At>(&value_);
    // A timer that is never holds no At and ends here too. The range is checked before the values
    // are narrowed to int.
    if (!at || at->hour < 0 || at->hour > 23 || at->minute < 0 || at->minute > 59)
        return std::nullopt;
    const QTime time(int(at->hour), int(at->minute));
    // The day is taken in the given zone, where it can differ from the day in the zone `from`
    // carries.
    const QDate today = from.toTimeZone(zone).date();
    const auto sameDay = onClock(today, time, zone);
    // Today counts only when the time is more than a minute ahead. From 21:14:30, a timer for
    // 21:15 is 30 seconds away and moves to tomorrow, while one for 21:16 is 90 seconds away and
    // stays today.
    if (sameDay && *sameDay > from.addSecs(60))
        return sameDay;
    return onClock(today.addDays(1), time, zone);
}

QString OffTimer::span(qint64 minutes)
{
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    // 90 splits into 1 and 30 and reads "1 h 30 min"; 45 has no full hour and reads "45 min"; 0
    // reads "0 min".
    if (hours == 0)
        return L("%1 min").arg(rest);
    if (rest != 0)
        return L("%1 h %2 min").arg(hours).arg(rest);
    if (hours == 1)
        return L("1 hour");
    return L("%1 hours").arg(hours);
}

QString OffTimer::clock(qint64 hour, qint64 minute, const QTimeZone& zone)
{
    const QDateTime now = Clock::now();
    std::optional<QDateTime> date;
    // Going through onClock gives a time the clock really shows today: one that is skipped appears
    // as the first after the skip. Out of range, the date stays empty and the current time is
    // shown instead.
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
        date = onClock(now.toTimeZone(zone).date(), QTime(int(hour), int(minute)), zone);
    const QTime shown = date.value_or(now).toTimeZone(zone).time();
    return timeOfDay(shown);
}

QString OffTimer::shortText(qint64 minutes)
{
    // Less than an hour either way is written without hours: 45 gives "45m" and -45 gives "-45m".
    if (minutes > -60 && minutes < 60)
        return QStringLiteral("%1m").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

const QList<int>& OffTimer::presets()
{
    static const QList<int> minutes = {5, 15, 30, 60, 120, 240};
    return minutes;
}

size_t qHash(const OffTimer& timer, size_t seed)
{
    // Equal timers have equal stored texts, so the hash agrees with operator==. The leading word
    // keeps "after:5" apart from "at:5:0".
    return qHash(timer.stored(), seed);
}

} // namespace tumblers
