/*
 * Checks the triggers that start a mode: their JSON form, when they count as complete, how they
 * compare, and the English phrases made from them. Triggers are written and read back through the
 * same table, then the reader is given input with extra, missing or wrongly typed values. Times
 * are an hour and a minute, with an optional end in minutes after midnight and a list of weekdays
 * numbered from Sunday as 1 to Saturday as 7. The phrases for days and clock times depend on the
 * default QLocale, which is shared by the whole process, so tests that change it must have it put
 * back.
 */
#include "model/catalog/off_timer.h"
#include "model/modes/trigger.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/raw_value.h"
#include "kit/fixture.h"

#include <QJsonDocument>
#include <QLocale>

namespace tumblers {
namespace {

class TriggerTest : public testing::TumblersTest {
protected:
    // The default locale outlives a test, so it is reset even after a failed assertion; otherwise
    // a later test would get its days in another order.
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testing::TumblersTest::TearDown();
    }
};

QJsonValue triggerParse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST_F(TriggerTest, TriggersWriteTheirCaseAndReadBackEqual)
{
    struct Case {
        Trigger trigger;
        const char* json;
    };
    // The two time rows show how optional parts are written: an empty weekday list is still
    // written as [], but a missing end leaves out the "until" key. 420 is 7 * 60, so that trigger
    // ends at 7:00.
    const QList<Case> cases{
        {Trigger::appOpen("us.zoom.xos", "Zoom"), R"({"appOpen":{"bundleID":"us.zoom.xos","name":"Zoom"}})"},
        {Trigger::sharing(), R"({"sharing":{}})"},
        {Trigger::onBattery(), R"({"onBattery":{}})"},
        {Trigger::charging(), R"({"charging":{}})"},
        {Trigger::batteryBelow(20), R"({"batteryBelow":{"percent":20}})"},
        {Trigger::display(), R"({"display":{}})"},
        {Trigger::wifi("Home"), R"({"wifi":{"ssid":"Home"}})"},
        {Trigger::device("Keyboard"), R"({"device":{"name":"Keyboard"}})"},
        {Trigger::focus(), R"({"focus":{}})"},
        {Trigger::locked(), R"({"locked":{}})"},
        {Trigger::time(20, 0), R"({"time":{"hour":20,"minute":0,"weekdays":[]}})"},
        {Trigger::time(20, 0, {2, 3}, 420), R"({"time":{"hour":20,"minute":0,"until":420,"weekdays":[2,3]}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::compact(c.trigger.toJson()), QByteArray(c.json));
        EXPECT_EQ(Trigger::fromJson(triggerParse(c.json)), c.trigger) << c.json;
    }
}

TEST_F(TriggerTest, ReadingNeedsExactlyOneCaseAndItsValues)
{
    // Keys the reader doesn't know are passed over, both beside the case and inside it, so
    // "exactly one" counts known cases only. A null "until" reads the same as none.
    EXPECT_EQ(Trigger::fromJson(triggerParse(R"({"sharing":{},"note":1})")), Trigger::sharing());
    EXPECT_EQ(Trigger::fromJson(triggerParse(R"({"sharing":{"extra":true}})")), Trigger::sharing());
    EXPECT_EQ(Trigger::fromJson(triggerParse(R"({"time":{"hour":7,"minute":5,"weekdays":[],"until":null}})")),
              Trigger::time(7, 5));
    // "weekdays" is required even though it may be empty, so the time with only an hour and minute
    // throws. A percent must be a whole number: neither the text "20" nor 20.5 is converted.
    for (const char* bad : {R"({"sharing":true})", R"({})", R"({"sharing":{},"focus":{}})",
                            R"({"batteryBelow":{}})", R"({"batteryBelow":{"percent":"20"}})",
                            R"({"batteryBelow":{"percent":20.5}})", R"({"time":{"hour":9,"minute":30}})",
                            R"({"appOpen":{"bundleID":"a"}})", R"({"wifi":{"ssid":null}})"}) {
        EXPECT_THROW(Trigger::fromJson(triggerParse(bad)), DecodingError) << bad;
    }
    // The loop above already requires this text to throw; this block adds the check of the
    // message.
    try {
        Trigger::fromJson(triggerParse(R"({"sharing":{},"focus":{}})"));
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.");
    }
}

TEST_F(TriggerTest, CompletenessAndEquality)
{
    // Completeness rests on the bundle identifier, not the name: the title reads normally while
    // the trigger is still incomplete.
    EXPECT_FALSE(Trigger::appOpen("", "Zoom").isComplete());
    EXPECT_EQ(Trigger::appOpen("", "Zoom").title(), "While Zoom is open");
    EXPECT_FALSE(Trigger::wifi("").isComplete());
    EXPECT_FALSE(Trigger::device("").isComplete());
    // Zero is a real value here, unlike the empty strings above.
    EXPECT_TRUE(Trigger::batteryBelow(0).isComplete());
    // Weekdays compare as a list, so the same days in another order make a different trigger, even
    // though days() describes both alike.
    EXPECT_NE(Trigger::time(9, 0, {2, 3}), Trigger::time(9, 0, {3, 2}));
    // An end of 0 means midnight and must not be mixed up with having no end.
    EXPECT_NE(Trigger::time(9, 0, {}, 0), Trigger::time(9, 0));
    // Goes through all kinds, so a newly added kind whose start() gives the wrong trigger fails
    // here without a new line.
    for (const Trigger::Kind kind : allCases<Trigger::Kind>())
        EXPECT_EQ(Trigger::start(kind).kind(), kind);
    EXPECT_EQ(Trigger::start(Trigger::Kind::batteryBelow), Trigger::batteryBelow(20));
    EXPECT_EQ(Trigger::start(Trigger::Kind::time), Trigger::time(20, 0));
    // The title has a non-breaking hyphen (U+2011); a plain "-" would not compare equal.
    EXPECT_EQ(Trigger::title(Trigger::Kind::wifi), QString::fromUtf8("On a Wi\u2011Fi network"));
}

TEST_F(TriggerTest, TitlesAndShortPhrases)
{
    // Expected times are built with the same clock() that formats them for the locale, so the
    // table tests the wording around them and not the format.
    const QString nine30 = OffTimer::clock(9, 30);
    struct Case {
        Trigger trigger;
        QString title;
        QString shortText;
    };
    // An end turns "At ..." into "From ... to ...", and the short form into a range with an en
    // dash. The row ending at 0 makes sure midnight is still shown as an end.
    const QList<Case> cases{
        {Trigger::appOpen("us.zoom.xos", "Zoom"), "While Zoom is open", "Zoom"},
        {Trigger::batteryBelow(15), "While the battery is below 15%", "the battery is below 15%"},
        {Trigger::wifi("Home"), "While on the Home network", "the Home network"},
        {Trigger::device("Pad"), "While Pad is plugged in", "Pad plugged in"},
        {Trigger::time(9, 30, {2, 3, 4, 5, 6}), "At " + nine30 + ", on weekdays", nine30},
        {Trigger::time(20, 0, {}, 420), "From " + OffTimer::clock(20, 0) + " to " + OffTimer::clock(7, 0) + ", every day",
         OffTimer::clock(20, 0) + QString::fromUtf8("\u2013") + OffTimer::clock(7, 0)},
        {Trigger::time(22, 0, {1, 7}, 0), "From " + OffTimer::clock(22, 0) + " to " + OffTimer::clock(0, 0) + ", on weekends",
         OffTimer::clock(22, 0) + QString::fromUtf8("\u2013") + OffTimer::clock(0, 0)},
        {Trigger::sharing(), "While the screen is shared or recorded", "screen sharing"},
        {Trigger::onBattery(), "While on battery", "battery power"},
        {Trigger::charging(), "While on the charger", "the charger"},
        {Trigger::display(), "While a second display is connected", "a second display"},
        {Trigger::focus(), "While a Focus is on", "a Focus is on"},
        {Trigger::locked(), "While the screen is locked", "the screen locked"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.trigger.title(), c.title);
        EXPECT_EQ(c.trigger.shortText(), c.shortText);
    }
}

TEST_F(TriggerTest, DaysWithASundayFirstWeek)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Trigger::orderedWeekdays(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    struct Case {
        QList<qint64> days;
        const char* text;
    };
    // An empty list and all seven days both mean every day. Input order doesn't matter, and
    // repeats are dropped: {2, 2, 3} gives "Mon and Tue". With three names, US English puts a
    // comma before "and".
    for (const Case& c : {Case{{}, "every day"}, Case{{1, 2, 3, 4, 5, 6, 7}, "every day"},
                          Case{{6, 2, 3, 4, 5}, "on weekdays"}, Case{{7, 1}, "on weekends"},
                          Case{{2, 2, 3}, "Mon and Tue"}, Case{{6, 2, 4}, "Mon, Wed, and Fri"},
                          Case{{1, 2}, "Sun and Mon"}}) {
        EXPECT_EQ(Trigger::days(c.days), c.text);
    }
}

TEST_F(TriggerTest, DaysWithAMondayFirstWeek)
{
    // With Monday first, day 1 moves to the end of the week, so {1, 2} reads "Mon and Sun" where
    // the US locale gives "Sun and Mon". The numbers themselves keep their meaning.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Trigger::orderedWeekdays(), (QList<qint64>{2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(Trigger::days({1, 2}), "Mon and Sun");
    EXPECT_EQ(Trigger::days({2, 3, 4, 5, 6}), "on weekdays");
    // {7, 1, 3} is sorted to Tue, Sat, Sun, and British English has no comma before "and".
    EXPECT_EQ(Trigger::time(9, 0, {7, 1, 3}).title(), "At " + OffTimer::clock(9, 0) + ", Tue, Sat and Sun");
}

TEST(TriggerTimeTest, TimesOfDayHaveNoSecondsInTheCLocale)
{
    // This test doesn't use the fixture, so no TearDown resets the locale. A default-constructed
    // QLocale copies the current default, which is set again at the end.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(OffTimer::clock(11, 25).toStdString(), "11:25");
    EXPECT_EQ(Trigger::time(20, 0, {1, 2, 3, 4, 5, 6, 7}, 420).title().toStdString(), "From 20:00 to 07:00, every day");
    QLocale::setDefault(before);
}

} // namespace
} // namespace tumblers
