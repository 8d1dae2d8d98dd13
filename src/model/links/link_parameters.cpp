// The parsers of a link's words: spans and clock times.

#include "model/links/tumbler_links.h"

#include <limits>

namespace tumblers {

namespace {

// An optional "+" or "-" and ASCII digits, within the signed 64-bit range.
std::optional<qint64> decimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == u'+' || text.front() == u'-') {
        negative = text.front() == u'-';
        // The sign is cut off, and a lone "+" or "-" then fails the second check for emptiness.
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Negative numbers are built downwards, so that the lowest 64-bit value fits although its
        // positive twin does not. "-12" runs 0, -1, -10, -12.
        if (__builtin_mul_overflow(value, 10, &value) ||
            (negative ? __builtin_sub_overflow(value, digit, &value) : __builtin_add_overflow(value, digit, &value)))
            return std::nullopt;
    }
    return value;
}

// "1 H 30 M" becomes "1h30m". Only the plain space goes; a tab stays and makes the parsers refuse
// the text.
QString compact(const QString& text)
{
    QString result = text.toLower();
    result.remove(u' ');
    return result;
}

} // namespace

std::optional<OffTimer> TumblerLinks::span(const std::optional<QString>& given)
{
    if (!given)
        return std::nullopt;
    const QString text = compact(*given);
    if (text.isEmpty())
        return std::nullopt;
    // A bare number means minutes: "90" is 90, while "0" and "-5" give no timer.
    if (const auto whole = decimal(text)) {
        if (*whole >= 1)
            return OffTimer::after(*whole);
        return std::nullopt;
    }
    QString pending;
    qint64 total = 0;
    // Digits gather until a unit closes them: "1h30m" adds 60 and then 30, giving 90. Units may
    // repeat or come in any order.
    for (const QChar c : text) {
        // isNumber lets in digits of other scripts too; decimal turns them down afterwards.
        if (c.isNumber()) {
            pending.append(c);
            continue;
        }
        // A unit with no digits before it, as in "h", fails here.
        const auto number = decimal(pending);
        if (!number)
            return std::nullopt;
        qint64 minutes = 0;
        if (c == u'h') {
            if (__builtin_mul_overflow(*number, 60, &minutes))
                return std::nullopt;
        } else if (c == u'm') {
            minutes = *number;
        } else {
            return std::nullopt;
        }
        if (__builtin_add_overflow(total, minutes, &total))
            return std::nullopt;
        pending.clear();
    }
    // Digits left without a unit spoil the whole span, so "1h30" is refused, and so is a sum of
    // zero such as "0h".
    if (!pending.isEmpty() || total < 1)
        return std::nullopt;
    return OffTimer::after(total);
}

std::optional<OffTimer> TumblerLinks::clock(const std::optional<QString>& given)
{
    if (!given)
        return std::nullopt;
    QString text = compact(*given);
    if (text.isEmpty())
        return std::nullopt;
    const bool pm = text.endsWith(QLatin1String("pm"));
    const bool am = !pm && text.endsWith(QLatin1String("am"));
    if (pm || am)
        text.chop(2);
    // Empty pieces are skipped, so "7:" reads as 7:00. Pieces after the second are ignored.
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    auto hour = decimal(pieces.at(0));
    if (!hour || *hour < 0 || *hour > 23)
        return std::nullopt;
    qint64 minute = 0;
    if (pieces.size() > 1) {
        const auto read = decimal(pieces.at(1));
        if (!read || *read < 0 || *read > 59)
            return std::nullopt;
        minute = *read;
    }
    // Twelve folds to zero before the afternoon is added: 12am is 0, 12pm is 12 and 9pm is 21. An
    // hour already in 24-hour form survives "pm", as 15 - 12 + 12 = 15.
    if (pm || am) {
        if (*hour >= 12)
            *hour -= 12;
        if (pm)
            *hour += 12;
    }
    return OffTimer::at(*hour, minute);
}

} // namespace tumblers
