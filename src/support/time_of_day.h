#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace tumblers {

// A time of day as the app shows it: the hour and the minute in the locale's short form, with its AM/PM
// marker where it has one. Seconds, their fractions and a time zone that the locale's short format may
// hold (the C locale's holds seconds) are left out, with the separator before them.
QString timeOfDayFormat(const QLocale& locale = QLocale());
// The same of a short time format written in Qt's pattern letters ("HH:mm:ss" gives "HH:mm").
QString timeOfDayFormat(const QString& shortFormat);
QString timeOfDay(const QTime& time, const QLocale& locale = QLocale());

} // namespace tumblers
