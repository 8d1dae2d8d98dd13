/*
 * Formats a number of seconds as clock digits, adding an hours field from 3600 on.
 */
#include "support/clock.h"

#include <cmath>
#include <limits>

namespace tumblers {

QString Clock::span(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    constexpr double limit = 9.2233720368547748e18; // the largest double below 2^63
    const double rounded = std::round(seconds);
    // Converting a double outside the range of qint64 is undefined, so both ends are clamped
    // first.
    const qint64 total = rounded >= limit ? std::numeric_limits<qint64>::max()
                       : rounded <= -limit ? std::numeric_limits<qint64>::min()
                                           : qint64(rounded);
    // For 3725 this gives 2 minutes and 5 seconds, with 1 hour below: "1:02:05".
    const qint64 minutes = total % 3600 / 60;
    const qint64 secs = total % 60;
    if (total < 3600)
        return QString::asprintf("%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(secs));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                             static_cast<long long>(minutes), static_cast<long long>(secs));
}

} // namespace tumblers
