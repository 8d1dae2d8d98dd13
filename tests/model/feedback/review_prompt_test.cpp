/*
 * Checks when the review ask is due: a week must have passed on the local calendar, no review may
 * have been sent, and the ask must not have been dismissed in the same or a later major version.
 * The tests plant preferences in the app's domain and a version in the simulated process info, act
 * on the shared ReviewPrompt, then read isDue, the stored values and the change signals. The pure
 * helpers weekHasPassed and major are called directly with tables of cases. Tests of revision()
 * expect 1 after a single change, so the shared prompt must begin each of them at 0.
 */
#include "kit/fixture.h"

#include "model/feedback/review_prompt.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/process_info_control.h"
#include "system/preferences/prefs.h"

#include <QSignalSpy>
#include <QTimeZone>

namespace tumblers {
namespace {

class ReviewPromptTest : public testing::TumblersTest {
protected:
    void TearDown() override
    {
        if (zone_)
            qputenv("TZ", *zone_);
        else
            qunsetenv("TZ");
        testing::TumblersTest::TearDown();
    }

    void setZone(const char* zone)
    {
        // The first call alone records the original value; without this guard a second call would
        // save the zone set by the first.
        if (!saved_) {
            saved_ = true;
            if (qEnvironmentVariableIsSet("TZ"))
                zone_ = qgetenv("TZ");
        }
        qputenv("TZ", zone);
    }

    static void setVersion(const QString& version)
    {
        platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), version);
    }
    static QVariant stored(const char* key) { return Prefs::get(QLatin1String(key), platform::appDomain()); }
    static void store(const char* key, const QVariant& value) { Prefs::set(QLatin1String(key), value, platform::appDomain()); }

    ReviewPrompt& prompt() { return ReviewPrompt::shared(); }

private:
    bool saved_ = false;
    // Stays empty when TZ was not set at the first setZone, which TearDown answers by unsetting
    // the variable instead of setting it to an empty string.
    std::optional<QByteArray> zone_;
};

// Whole days of the local calendar: the time of day must come round again, across clock changes too.
TEST_F(ReviewPromptTest, AWeekHasPassedAfterSevenWholeLocalDays)
{
    setZone("Europe/Berlin");
    // Qt::LocalTime resolves against TZ, so setZone has to come before the first call.
    const auto local = [](int month, int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::LocalTime);
    };
    struct Case {
        const char* name;
        QDateTime since;
        QDateTime now;
        bool passed;
    };
    const Case cases[] = {
        {"6 d 23 h", local(6, 1, 12), local(6, 8, 11), false},
        {"7 d", local(6, 1, 12), local(6, 8, 12), true},
        {"late at night, a minute short", local(6, 1, 23, 30), local(6, 8, 23, 29), false},
        {"spring forward: 167 h are seven days", local(3, 22, 12), local(3, 29, 12), true},
        {"fall back: 168.5 h are six days", local(10, 19, 12), local(10, 26, 11, 30), false},
        {"now before the start", local(6, 8, 12), local(6, 1, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReviewPrompt::weekHasPassed(c.since, c.now), c.passed);
    }
    // Without a start there is no week to measure, so the answer is false whatever the time.
    EXPECT_FALSE(ReviewPrompt::weekHasPassed(std::nullopt, local(6, 8, 12)));
}

TEST_F(ReviewPromptTest, MajorVersion)
{
    // Empty pieces are skipped, so "..3.1" gives 3. The first piece left must be a whole number
    // that is not negative: "2a.1" and "-2.1" both fall back to 0, the same result as a genuine
    // "0".
    const std::pair<const char*, int> cases[] = {
        {"2.4.1", 2}, {"10", 10}, {"0", 0}, {"abc", 0}, {"", 0}, {"..3.1", 3}, {"-2.1", 0}, {"2a.1", 0}};
    for (const auto& [version, major] : cases) {
        SCOPED_TRACE(version);
        EXPECT_EQ(ReviewPrompt::major(QString::fromLatin1(version)), major);
    }
}

// "Not now" in 2.3 hides the ask through 2.9; 3.0 asks again at once; a downgrade stays quiet.
TEST_F(ReviewPromptTest, NotNowHoldsForTheMajorVersion)
{
    const QDateTime now = clock->now();
    store("reviewClockStart", now.addDays(-10));
    setVersion(QStringLiteral("2.3"));
    // Proves the ask was due beforehand, so the refusals below come from the dismissal and not
    // from the clock.
    ASSERT_TRUE(prompt().isDue(now));
    QSignalSpy revision(&prompt(), &ReviewPrompt::revisionChanged);
    prompt().dismiss();
    EXPECT_EQ(stored("reviewAskDismissedMajor"), QVariant(qint64(2)));
    EXPECT_EQ(prompt().revision(), 1);
    EXPECT_EQ(revision.count(), 1);
    // The ask returns once the current major exceeds the stored 2: 3 > 2 is due, while 2 and 1 are
    // not.
    const std::pair<const char*, bool> cases[] = {{"2.3", false}, {"2.9", false}, {"3.0", true}, {"1.9", false}};
    for (const auto& [version, due] : cases) {
        SCOPED_TRACE(version);
        setVersion(QString::fromLatin1(version));
        EXPECT_EQ(prompt().isDue(now), due);
    }
}

// Without a version "Not now" stores 0 and keeps the row hidden while the version stays "0".
TEST_F(ReviewPromptTest, NotNowWithoutAVersionStoresZero)
{
    platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    store("reviewClockStart", clock->now().addDays(-10));
    prompt().dismiss();
    EXPECT_EQ(stored("reviewAskDismissedMajor"), QVariant(qint64(0)));
    EXPECT_FALSE(prompt().isDue(clock->now()));
}

TEST_F(ReviewPromptTest, ASentReviewEndsTheAskForGood)
{
    store("reviewClockStart", clock->now().addDays(-10));
    setVersion(QStringLiteral("2.3"));
    prompt().markSent();
    EXPECT_EQ(stored("reviewSent"), QVariant(true));
    EXPECT_EQ(prompt().revision(), 1);
    setVersion(QStringLiteral("9.0"));
    // Tries both things that could revive the ask, a higher major version and another year, since
    // a sent review must outlast them.
    EXPECT_FALSE(prompt().isDue(clock->now().addYears(1)));
}

// The clock starts once; a stored value of another type blocks the ask and is kept; other keys of the
// wrong type block nothing.
TEST_F(ReviewPromptTest, ClockStartsOnceAndKeepsWhatItCannotRead)
{
    const QDateTime first = clock->now();
    prompt().startClock(first);
    // Had this second call replaced the start, day 7 after first would be day 4 of the new clock
    // and the last isDue below would be false.
    prompt().startClock(first.addDays(3));
    EXPECT_EQ(stored("reviewClockStart").toDateTime(), first);
    EXPECT_FALSE(prompt().isDue(first.addDays(6)));
    EXPECT_TRUE(prompt().isDue(first.addDays(7)));

    // QVariant would convert "9" to the number 9 and "yes" to true, so an ask that is still due
    // shows that the stored type is checked before the value counts.
    store("reviewAskDismissedMajor", QStringLiteral("9"));
    store("reviewSent", QStringLiteral("yes"));
    EXPECT_TRUE(prompt().isDue(first.addDays(7)));

    store("reviewClockStart", QStringLiteral("last week"));
    prompt().startClock(first);
    EXPECT_EQ(stored("reviewClockStart"), QVariant(QStringLiteral("last week")));
    EXPECT_FALSE(prompt().isDue(first.addYears(1)));
}

TEST_F(ReviewPromptTest, FormRequestTellsOnlyOnAChange)
{
    QSignalSpy changed(&prompt(), &ReviewPrompt::formRequestedChanged);
    prompt().setFormRequested(true);
    // Repeats the same value, so it must not emit a second time.
    prompt().setFormRequested(true);
    EXPECT_TRUE(prompt().formRequested());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace tumblers
