/*
 * Words a date by its distance from now. `offset` picks a unit and a signed count, and ICU's
 * formatter turns them into a phrase in the current locale. If ICU reports a failure, the short
 * date and the time of day are returned instead.
 */
#include "views/kit/relative_date.h"

#include "support/time_of_day.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tumblers {

namespace {

// The largest unit that fits the distance, with the whole count of it (toward zero).
struct Offset {
    // Negative for the past, positive for the future.
    double count;
    URelativeDateTimeUnit unit;
};

Offset offset(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = now.secsTo(date);
    const qint64 size = std::llabs(seconds);
    const int sign = seconds < 0 ? -1 : 1;
    // Counts local midnights crossed, not spans of 24 hours: at 01:00, 22:00 the evening before is
    // three hours away but gives -1, hence "yesterday".
    const qint64 days = now.toLocalTime().date().daysTo(date.toLocalTime().date());
    if (size < 60)
        return {double(sign * size), UDAT_REL_UNIT_SECOND};
    if (size < 3600)
        return {double(sign * (size / 60)), UDAT_REL_UNIT_MINUTE};
    // Within the same calendar day, hours; across midnight, days by the calendar ("yesterday").
    if (size < 86400 && days == 0)
        return {double(sign * (size / 3600)), UDAT_REL_UNIT_HOUR};
    // At least 1, since a day lengthened by a clock change can hold 86400 seconds without a change
    // of date.
    const qint64 whole = std::max<qint64>(std::llabs(days), 1);
    if (whole < 7)
        return {double(sign * whole), UDAT_REL_UNIT_DAY};
    // Division drops the remainder: 20 days make 2 weeks. Months count as 30 days and years as
    // 365.
    if (whole < 31)
        return {double(sign * (whole / 7)), UDAT_REL_UNIT_WEEK};
    if (whole < 365)
        return {double(sign * (whole / 30)), UDAT_REL_UNIT_MONTH};
    return {double(sign * (whole / 365)), UDAT_REL_UNIT_YEAR};
}

} // namespace

QString relativeDate(const QDateTime& date, const QDateTime& now)
{
    const Offset by = offset(date, now);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    const icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                                   status);
    icu::UnicodeString text;
    // One status runs through both steps, so a formatter that could not be built also ends in the
    // fallback below.
    if (U_SUCCESS(status))
        formatter.format(by.count, by.unit, text, status);
    if (U_FAILURE(status))
        return QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               timeOfDay(date.toLocalTime().time());
    // Both sides hold UTF-16; the characters are copied, so the result outlives `text`.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace tumblers
