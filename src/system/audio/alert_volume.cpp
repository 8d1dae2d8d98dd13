/*
 * Reads the alert volume from the stored loudness factor, converting it to percent, and sets it in
 * percent through a script.
 */
#include "system/audio/alert_volume.h"

#include "platform/preferences/preferences.h"
#include "system/preferences/prefs.h"
#include "system/tools/script.h"

#include <algorithm>
#include <cmath>

namespace tumblers {

int AlertVolume::current()
{
    // Synchronises first so that a change made by another process is seen.
    platform::preferences::synchronize(Prefs::global);
    const QVariant stored = Prefs::get(QStringLiteral("com.apple.sound.beep.volume"), Prefs::global);
    double v = 0;
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        v = stored.toDouble();
        break;
    default:
        return 100;
    }
    // Not greater than 0, NaN included.
    if (!(v > 0))
        return 0;
    // The stored value is a loudness factor; 1 is full volume.
    const double percent = std::round(100.0 + 100.0 * std::log(v));
    // A factor of 0.5 gives 100 + 100 × ln 0.5, rounded to 31. Factors below about 0.37 would come
    // out negative; they give 1, so that 0 stands for silence alone.
    if (percent > 99)
        return 100;
    if (percent < 2)
        return 1;
    return int(percent);
}

void AlertVolume::set(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    Script::run(QStringLiteral("set volume alert volume ") + QString::number(clamped), Script::App::systemEvents);
}

} // namespace tumblers
