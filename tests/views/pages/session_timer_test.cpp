#include "page_test_support.h"
#include "views/pages/kit/figure.h"
#include "views/pages/kit/mode_tabs.h"
#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/ring_face.h"
#include "views/pages/kit/session_timer.h"

#include <QAbstractButton>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;

// The owner's side of a session timer: the plan, every write, and the extensions asked for.
struct Owner {
    OffTimer plan;
    QList<OffTimer> writes;
    QList<int> extended;
    int keptOn = 0;

    // The lambdas capture this, so the owner must outlive the timer and must not be moved or
    // copied in between. The tests declare the owner first, so the timer is destroyed before it.
    SessionTimer::Setup setup(bool endless, QList<int> presets = OffTimer::presets(), int minuteStep = 5)
    {
        SessionTimer::Setup setup;
        setup.timer = {[this] { return plan; }, [this](const OffTimer& next) {
                           // Stores the plan before logging it, so the timer reads its own write
                           // back through the getter.
                           plan = next;
                           writes.append(next);
                       }};
        setup.tint = QColor(0xFF, 0x9F, 0x43);
        setup.extend = [this](int minutes) { extended.append(minutes); };
        setup.keepOn = [this] { ++keptOn; };
        setup.endless = endless;
        setup.presets = presets;
        setup.minuteStep = minuteStep;
        return setup;
    }
};

class SessionTimerTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A fixed US locale makes the 12-hour expectations independent of the machine's settings.
        SessionTimer::workOutUses24Hours(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The choice is static, so without this the US answer would carry over into later tests.
        SessionTimer::workOutUses24Hours(QLocale());
        PageTest::TearDown();
    }
};

TEST_F(SessionTimerTest, TheHalfOfTheDayIsWorkedOutFromTheLocale)
{
    EXPECT_FALSE(SessionTimer::uses24Hours(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(SessionTimer::uses24Hours(QLocale(QLocale::German, QLocale::Germany)));
    // Without an argument the stored answer is given, here the US one from SetUp. Asking about
    // Germany just above did not replace it; only workOutUses24Hours does.
    EXPECT_FALSE(SessionTimer::uses24Hours());
    SessionTimer::workOutUses24Hours(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_TRUE(SessionTimer::uses24Hours());
}

TEST_F(SessionTimerTest, ATwelveHourClockShowsMidnightAndNoonAndWritesNothingBack)
{
    struct Case {
        qint64 hour;
        qint64 shownHour;
        bool pm;
    };
    // Hour 0 is shown as 12 AM, hour 12 as 12 PM and hour 18 as 18 - 12 = 6 PM. The way back has
    // to turn 12 AM into 0 again, which clockHour24 checks.
    for (const Case& c : {Case{0, 12, false}, Case{12, 12, true}, Case{6, 6, false}, Case{18, 6, true}}) {
        Owner owner;
        owner.plan = OffTimer::at(c.hour, 30);
        SessionTimer timer(owner.setup(true));
        EXPECT_EQ(timer.mode(), SessionTimer::Mode::clock);
        EXPECT_EQ(timer.clockHour(), c.shownHour) << c.hour;
        EXPECT_EQ(timer.clockMinute(), 30);
        EXPECT_EQ(timer.isPM(), c.pm);
        EXPECT_EQ(timer.pmButton()->isChecked(), c.pm);
        EXPECT_EQ(timer.clockHour24(), c.hour);
        EXPECT_TRUE(owner.writes.isEmpty()) << c.hour;
        // A change of the minute writes the same hour back.
        timer.setClockMinute(35);
        // If the shown hour were stored as it stands, midnight would come back as 12:35 instead of
        // 0:35.
        EXPECT_EQ(owner.plan, OffTimer::at(c.hour, 35));
    }
}

TEST_F(SessionTimerTest, APresetSetsBothFiguresAndWritesOnce)
{
    Owner owner;
    owner.plan = OffTimer::after(25);
    SessionTimer timer(owner.setup(true));
    timer.show();
    QTest::mouseClick(timer.spanPicks()->button(4), Qt::LeftButton); // 2h
    EXPECT_EQ(timer.hours(), 2);
    EXPECT_EQ(timer.minutes(), 0);
    // Going from 25 minutes to 2 hours changes both figures. A single entry shows that they were
    // stored together, with no 2 h 25 min in between.
    EXPECT_EQ(owner.writes, QList<OffTimer>({OffTimer::after(120)}));
    EXPECT_TRUE(timer.spanPicks()->isLit(4));
    EXPECT_EQ(timer.hoursFigure()->shownText(), "02");
}

TEST_F(SessionTimerTest, ASpanOffThePresetsLightsNone)
{
    Owner owner;
    owner.plan = OffTimer::after(90);
    SessionTimer timer(owner.setup(true));
    timer.show();
    EXPECT_EQ(timer.hours(), 1);
    EXPECT_EQ(timer.minutes(), 30);
    for (int i = 0; i < timer.spanPicks()->count(); ++i)
        EXPECT_FALSE(timer.spanPicks()->isLit(i)) << i;
    EXPECT_TRUE(owner.writes.isEmpty());
}

TEST_F(SessionTimerTest, TwoZeroFiguresStoreNeverAndSelectTheNoneTab)
{
    for (bool endless : {true, false}) {
        Owner owner;
        owner.plan = OffTimer::after(30);
        SessionTimer timer(owner.setup(endless));
        // Half an hour has zero hours already, so clearing the minutes leaves 0:00. That is stored
        // as never, not as a span of zero length.
        timer.setMinutes(0);
        EXPECT_EQ(owner.plan, OffTimer::never());
        EXPECT_EQ(timer.mode(), SessionTimer::Mode::none);
        // Without the "No end" tab no tab is highlighted.
        EXPECT_EQ(timer.tabs()->selectedIndex(), endless ? std::optional<int>(2) : std::nullopt);
    }
}

TEST_F(SessionTimerTest, FreshTabsPlanHalfAnHourSixInTheEveningOrNoEnd)
{
    Owner owner;
    SessionTimer timer(owner.setup(true));
    timer.show();
    ASSERT_EQ(timer.tabs()->count(), 3);
    QStringList titles;
    for (const auto& tab : timer.tabs()->tabs())
        titles.append(tab.title);
    EXPECT_EQ(titles, QStringList({"Timer", "Until", "No end"}));
    EXPECT_EQ(timer.tabs()->selectedIndex(), 2); // the plan is never
    // Each tab click stores a plan of its own: 30 minutes, then 18:00, then never. These are the
    // three writes counted at the end.
    QTest::mouseClick(timer.tabs()->button(0), Qt::LeftButton);
    EXPECT_EQ(owner.plan, OffTimer::after(30));
    QTest::mouseClick(timer.tabs()->button(1), Qt::LeftButton);
    EXPECT_EQ(owner.plan, OffTimer::at(18, 0));
    EXPECT_EQ(timer.clockHour(), 6);
    EXPECT_TRUE(timer.isPM());
    QTest::mouseClick(timer.tabs()->button(2), Qt::LeftButton);
    EXPECT_EQ(owner.plan, OffTimer::never());
    EXPECT_EQ(owner.writes.size(), 3);
}

TEST_F(SessionTimerTest, AClockPickStoresItsTimeAndShowsIt)
{
    Owner owner;
    owner.plan = OffTimer::at(18, 0);
    SessionTimer timer(owner.setup(true));
    timer.show();
    ASSERT_EQ(timer.clockPicks()->count(), 2);
    EXPECT_EQ(timer.clockPicks()->text(0), "Tomorrow morning");
    EXPECT_EQ(timer.clockPicks()->text(1), "Midnight");
    QTest::mouseClick(timer.clockPicks()->button(0), Qt::LeftButton);
    EXPECT_EQ(owner.writes, QList<OffTimer>({OffTimer::at(6, 0)}));
    EXPECT_EQ(timer.clockHour(), 6);
    EXPECT_FALSE(timer.isPM());
    EXPECT_TRUE(timer.clockPicks()->isLit(0));
    QTest::mouseClick(timer.amButton(), Qt::LeftButton); // already AM: nothing to write
    QTest::mouseClick(timer.pmButton(), Qt::LeftButton);
    // Switching to PM keeps the shown 6 and moves the stored hour by twelve, from 6 to 18.
    EXPECT_EQ(owner.plan, OffTimer::at(18, 0));
}

TEST_F(SessionTimerTest, APlanChangedElsewhereIsReadAgain)
{
    Owner owner;
    SessionTimer timer(owner.setup(true));
    timer.show();
    owner.plan = OffTimer::after(45);
    // The plan is a plain field that announces nothing, so the timer has to be told to read it
    // again. Filling the figures from it must not count as an edit, hence the empty list of
    // writes.
    timer.refresh();
    EXPECT_EQ(timer.mode(), SessionTimer::Mode::span);
    EXPECT_EQ(timer.minutesFigure()->shownText(), "45");
    EXPECT_TRUE(owner.writes.isEmpty());
}

QStringList sessionTimerTexts(const QuickPicks<int>* picks)
{
    QStringList all;
    for (int i = 0; i < picks->count(); ++i)
        all.append(picks->text(i));
    return all;
}

TEST_F(SessionTimerTest, TheRunningPicksExtendOrKeepOn)
{
    Owner owner;
    SessionTimer endless(owner.setup(true));
    endless.show();
    const QDateTime now = Clock::now();
    endless.setRunning(true, now.addSecs(600), now);
    EXPECT_EQ(sessionTimerTexts(endless.runningPicks()), QStringList({"No end", "+15m", "+1h", "+4h"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(endless.runningPicks()->isLit(i));
    // Pick 2 is +1h and is handed over as 60 minutes. Pick 0 calls keepOn instead and adds nothing
    // to the extensions.
    QTest::mouseClick(endless.runningPicks()->button(2), Qt::LeftButton);
    QTest::mouseClick(endless.runningPicks()->button(0), Qt::LeftButton);
    EXPECT_EQ(owner.extended, QList<int>({60}));
    EXPECT_EQ(owner.keptOn, 1);
    // With no end set there is no end to drop, so the "No end" pick goes away. The ring stays
    // full, as there is no span to take a fraction of.
    endless.setRunning(true, std::nullopt, now);
    EXPECT_EQ(sessionTimerTexts(endless.runningPicks()), QStringList({"+15m", "+1h", "+4h"}));
    EXPECT_TRUE(endless.showsEndless());
    EXPECT_DOUBLE_EQ(endless.shownRing()->fraction(), 1);

    Owner timerOwner;
    // Without the endless choice, and with a minute step of 1, the timer has two tabs and offers
    // shorter extensions, none of which drops the end.
    SessionTimer plain(timerOwner.setup(false, {5, 10, 15, 25, 45, 60}, 1));
    plain.show();
    EXPECT_EQ(plain.tabs()->count(), 2);
    plain.setRunning(true, now.addSecs(600), now);
    EXPECT_EQ(sessionTimerTexts(plain.runningPicks()), QStringList({"+1m", "+5m", "+15m"}));
}

TEST_F(SessionTimerTest, TheCountdownNeverGoesBelowZeroAndShrinksFromAnHour)
{
    Owner owner;
    owner.plan = OffTimer::after(120);
    SessionTimer timer(owner.setup(true));
    timer.show();
    const QDateTime start = Clock::now();
    timer.setRunning(true, start.addSecs(2 * 3600), start);
    EXPECT_EQ(timer.countdownText(), "2:00:00");
    EXPECT_EQ(timer.countdownSize(), 27);
    ASSERT_NE(timer.shownRing(), nullptr);
    EXPECT_DOUBLE_EQ(timer.shownRing()->fraction(), 1);

    // Lets 61 minutes pass, leaving 59:00. Below an hour the text loses its hour part and the
    // larger size, 34 instead of 27, is used.
    advance(std::chrono::seconds(2 * 3600 - 59 * 60));
    timer.tick();
    EXPECT_EQ(timer.countdownText(), "59:00");
    EXPECT_EQ(timer.countdownSize(), 34);

    // Goes one minute past the end: 59 - 60 = -1, which must be held at 0:00 with an empty ring.
    advance(std::chrono::hours(1));
    timer.tick();
    EXPECT_EQ(timer.countdownText(), "0:00");
    EXPECT_DOUBLE_EQ(timer.shownRing()->fraction(), 0);

    // Without a start there is no ring: the plain large countdown.
    timer.setRunning(true, Clock::now().addSecs(90), std::nullopt);
    EXPECT_EQ(timer.shownRing(), nullptr);
    EXPECT_EQ(timer.countdownText(), "1:30");
    EXPECT_EQ(timer.countdownSize(), 40);

    // Back to the figures of the plan, which is still 120 minutes because running wrote nothing to
    // it.
    timer.setRunning(false, std::nullopt, std::nullopt);
    EXPECT_FALSE(timer.showsRunning());
    EXPECT_EQ(timer.hours(), 2);
}

} // namespace
} // namespace tumblers
