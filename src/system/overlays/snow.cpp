#include "system/overlays/snow.h"

namespace tumblers {

void Snow::setAmount(double amount)
{
    amount_ = amount;
}

void Snow::setWind(QPointF wind)
{
    wind_ = wind;
}

void Snow::setGusty(bool gusty)
{
    gusty_ = gusty;
}

void Snow::watch() {}

void Snow::update() {}

void Snow::hide()
{
    isOn = false;
}

void Snow::rebuild()
{
    ++rebuilds_;
}

std::optional<double> Snow::storedAmount(const QVariant& percent)
{
    if (percent.typeId() == QMetaType::LongLong || percent.typeId() == QMetaType::Double)
        return std::clamp(percent.toDouble(), 10.0, 100.0);
    return std::nullopt;
}

double Snow::legacyAmount(const QVariant& word)
{
    if (word.typeId() == QMetaType::QString) {
        if (word.toString() == QLatin1String("light"))
            return 20;
        if (word.toString() == QLatin1String("heavy"))
            return 80;
    }
    return 50;
}

std::optional<QDateTime> Snow::seasonEnd(const QDateTime& from)
{
    const QDate day = from.toLocalTime().date();
    int year = 0;
    if (day.month() >= 11)
        year = day.year() + 1;
    else if (day.month() == 1 && day.day() <= 6)
        year = day.year();
    else
        return std::nullopt;
    return QDateTime(QDate(year, 1, 7), QTime(0, 0), Qt::LocalTime).toUTC();
}

} // namespace tumblers
