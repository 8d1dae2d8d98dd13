/*
 * Works out the power state from a snapshot of the system's power sources, taken anew on each
 * call, so two calls in a row may see different states. Without a snapshot isOnBattery() says
 * false and batteryPercent() gives nothing.
 */
#include "system/power/power_source.h"

#include "platform/devices/power.h"

#include <QVariantMap>

#include <limits>

namespace tumblers {

namespace {
std::optional<qint64> integer(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A larger value would turn negative in the signed conversion.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}
} // namespace

bool PowerSource::isOnBattery()
{
    const auto info = platform::power::copyPowerSourcesInfo();
    return info && info->providingType == QLatin1String("Battery Power");
}

std::optional<int> PowerSource::batteryPercent()
{
    const auto info = platform::power::copyPowerSourcesInfo();
    if (!info || info->sources.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    for (const QVariant& source : info->sources.toList()) {
        if (source.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap description = source.toMap();
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString || type.toString() != QLatin1String("InternalBattery"))
            continue;
        const auto current = integer(description.value(QStringLiteral("Current Capacity")));
        const auto max = integer(description.value(QStringLiteral("Max Capacity")));
        // A maximum below 1 would divide by zero or make no sense; the search then moves on to the
        // next source.
        if (!current || !max || *max < 1)
            continue;
        // Multiplying first keeps the precision: 4321 of 5000 gives 432100 / 5000 = 86, while
        // dividing first would give 0.
        return int(*current * 100 / *max);
    }
    return std::nullopt;
}

} // namespace tumblers
