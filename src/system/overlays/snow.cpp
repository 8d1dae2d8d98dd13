#include "system/overlays/snow.h"

#include "platform/process_info.h"
#include "system/preferences/prefs.h"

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

double Snow::savedAmount()
{
    const QString& domain = platform::appDomain();
    const QVariant percent = Prefs::get(QStringLiteral("snowPercent"), domain);
    if (percent.typeId() == QMetaType::LongLong || percent.typeId() == QMetaType::Double)
        return std::clamp(percent.toDouble(), 10.0, 100.0);
    const QVariant word = Prefs::get(QStringLiteral("snowAmount"), domain);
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
