/*
 * Checks that a locale's short time format is cut down to hour and minute, first on bare format
 * strings and then on a time written in real locales.
 */
#include "support/time_of_day.h"

#include <gtest/gtest.h>

namespace tumblers {
namespace {

TEST(TimeOfDayTest, AShortTimeFormatLosesItsSecondsAndZoneWithTheirSeparators)
{
    // The separator goes with the field it leads to, so ":ss.zzz" disappears whole while " AP"
    // stays. Quoted text is literal: the ss field goes, but the quoted 's' after it is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm:ss", "HH:mm"},
        {"h:mm:ss AP", "h:mm AP"},
        {"HH.mm.ss", "HH.mm"},
        {"HH:mm:ss.zzz", "HH:mm"},
        {"H:mm:ss t", "H:mm"},
        {"AP h:mm:ss", "AP h:mm"},
        {"HH 'h' mm 'min' ss 's'", "HH 'h' mm 'min' 's'"},
        {"h:mm AP", "h:mm AP"},
        {"HH:mm", "HH:mm"},
        {"", "HH:mm"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(timeOfDayFormat(QString(format)).toStdString(), expected) << format;
}

TEST(TimeOfDayTest, EveryLocaleShowsTheHourAndTheMinuteAlone)
{
    // The 37 seconds would show up in the result if a format kept them.
    const QTime evening(20, 5, 37);
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale::c(), "20:05"},
        {QLocale(QLocale::German, QLocale::Germany), "20:05"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "20:05"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "20:05"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(timeOfDay(evening, locale).toStdString(), expected) << locale.name().toStdString();
    // Only the two ends are compared, because locale data may put a no-break space before PM.
    const QString american = timeOfDay(evening, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(american.startsWith("8:05") && american.endsWith("PM")) << american.toStdString();
}

} // namespace
} // namespace tumblers
