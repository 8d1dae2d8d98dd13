/*
 * Reports no backlight level and refuses to set one, while the stored level is still worked out
 * from the app's defaults, where a number wins over the older word.
 */
#include "system/keyboard_backlight.h"

#include "platform/process_info.h"
#include "system/prefs.h"
#include "system/tumbler_error.h"

#include <cmath>

namespace tumblers {

std::optional<double> KeyboardBacklight::current()
{
    return std::nullopt;
}

void KeyboardBacklight::set(double)
{
    throw TumblerError::notOnThisMac();
}


// A percent of another type, even text such as "40", falls through to the word. A stored true
// counts as 1.
double KeyboardBacklight::savedLevel()
{
    const QString domain = QString::fromLatin1(platform::bundleIdentifier);
    const QVariant percent = Prefs::get(QStringLiteral("keyboardPercent"), domain);
    switch (percent.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: {
        const double level = percent.toDouble();
        // NaN is tested by itself because it would pass both comparisons and be returned.
        if (std::isnan(level) || level < 0)
            return 0;
        return std::min(level, 100.0);
    }
    default:
        break;
    }
    const QVariant legacy = Prefs::get(QStringLiteral("keyboardLevel"), domain);
    if (legacy.typeId() == QMetaType::QString) {
        if (legacy.toString() == QLatin1String("low"))
            return 10;
        if (legacy.toString() == QLatin1String("medium"))
            return 30;
    }
    return 0;
}

} // namespace tumblers
