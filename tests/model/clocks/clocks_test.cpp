/*
 * Checks the timer, the stopwatch, focus sessions, break reminders and the hourly chime against
 * simulated devices and a clock that the tests move by hand. The timer is driven through
 * TumblerStore, because it is a tumbler with an off-timer; the others are called on Clocks
 * directly. Results are read from the played sounds, the notice, the corner panel and the stored
 * preferences. Two calls look alike: the fixture's advance(time) moves the clock and lets due work
 * run, while clocks().advance() skips to the next focus phase. Tests that need a certain hour set
 * the clock before they turn anything on.
 */
#include "model/clocks/clocks.h"

#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/catalog/tumbler_id.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/audio_control.h"
#include "platform/sim/devices/sounds_control.h"
#include "platform/sim/input/input_idle_control.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using testing::runTask;
using Phase = Clocks::Phase;

// Reads the preference itself rather than asking Clocks, so a test can tell a stored value from a
// default that Clocks merely fills in. An invalid QVariant means that nothing is stored.
QVariant storedValue(const QString& key)
{
    return Prefs::get(key, platform::appDomain());
}

// Writes past the setters of Clocks, which makes values possible that no setter would save. The
// tests store first and ask clocks() afterwards.
void store(const QString& key, const QVariant& value)
{
    Prefs::set(key, value, platform::appDomain());
}

// A local time of the manual clock's day.
QDateTime at(int hour, int minute, int second = 0, int days = 0)
{
    // The date is fixed, and days moves on by whole calendar days: at(8, 0, 0, 1) is 08:00 on 6
    // January.
    return QDateTime(QDate(2026, 1, 5).addDays(days), QTime(hour, minute, second));
}

class ClocksTest : public testing::TumblersTest {
protected:
    Clocks& clocks() { return Clocks::shared(); }
    TumblerStore& tumblers() { return TumblerStore::shared(); }
    static QStringList sounds() { return sim::playedSounds(); }

    // Starts again on a fresh Mac, for a case of a table.
    void freshMac()
    {
        // The shared objects go first, so that the next clocks() call works on the home and clock
        // set up here. The member clock has to take the new manual clock, since later setNow calls
        // go through it.
        Shared::resetAll();
        sim::setHome(home());
        clock = sim::useManualClock();
        sim::setSoundsSilent(true);
    }

    // Turns a tumbler on or off through the store, as a click does.
    void set(const TumblerID& id, bool on) { runTask(tumblers().set(id, on)); }

    // The microphone is in use somewhere: the user looks busy.
    static void microphoneInUse()
    {
        // It takes a running device that is also the default input. Setting the default to no
        // device later is enough to end the busy state, which the reminder test uses.
        sim::MicrophoneSpec spec;
        spec.running = true;
        sim::setDefaultInputDevice(sim::addInputDevice(spec));
    }
};

// Settings

TEST_F(ClocksTest, SettingsReadTheirDefaultsWithoutWritingAnything)
{
    EXPECT_EQ(clocks().focusMinutes(), 25);
    EXPECT_EQ(clocks().breakMinutes(), 5);
    EXPECT_EQ(clocks().longBreakMinutes(), 15);
    EXPECT_EQ(clocks().roundsBeforeLong(), 4);
    EXPECT_FALSE(clocks().focusMode());
    EXPECT_FALSE(clocks().corner());
    EXPECT_TRUE(clocks().quietHours());
    EXPECT_EQ(clocks().quietFrom(), 22);
    EXPECT_EQ(clocks().quietTo(), 8);
    EXPECT_EQ(clocks().breakEvery(), 30);
    // Comes after the reads above, so it would catch a getter that saves its default.
    for (const char* key : {"focusMinutes", "clockCorner", "breakEvery", "chimeQuietHours", "focusMode"})
        EXPECT_FALSE(storedValue(QString::fromLatin1(key)).isValid()) << key;
}

TEST_F(ClocksTest, StoredSettingsOfTheWrongKindReadAsTheirDefaults)
{
    struct Case {
        const char* key;
        QVariant value;
    };
    const Case cases[] = {
        {"clockCorner", QStringLiteral("middle")}, {"clockCorner", QString()},
        {"breakEvery", QStringLiteral("x")},       {"breakEvery", qint64(0)},
        {"breakEvery", qint64(-5)},                {"chimeQuietHours", qint64(0)},
        {"focusMode", QStringLiteral("no uuid")},  {"focusMinutes", 2.5},
    };
    // Each case spoils one key, yet all five settings are checked, so a bad value must neither be
    // used nor disturb the others. For example, a break interval of 0 or -5 reads as 30, the
    // number 0 does not pass for a false switch, and 2.5 focus minutes read as 25.
    for (const Case& c : cases) {
        freshMac();
        store(QString::fromLatin1(c.key), c.value);
        EXPECT_FALSE(clocks().corner()) << c.key;
        EXPECT_EQ(clocks().breakEvery(), 30) << c.key;
        EXPECT_TRUE(clocks().quietHours()) << c.key;
        EXPECT_FALSE(clocks().focusMode()) << c.key;
        EXPECT_EQ(clocks().focusMinutes(), 25) << c.key;
        EXPECT_EQ(storedValue(QString::fromLatin1(c.key)), c.value) << "nothing is written back";
    }
}

TEST_F(ClocksTest, StoredSettingsAreRead)
{
    const QUuid mode = QUuid::createUuid();
    store("clockCorner", QStringLiteral("bottomLeft"));
    store("breakEvery", qint64(20));
    // Upper case without braces is also the form in which setFocusMode saves the id.
    store("focusMode", mode.toString(QUuid::WithoutBraces).toUpper());
    store("chimeQuietHours", false);
    EXPECT_EQ(clocks().corner(), ScreenCorner::bottomLeft);
    EXPECT_EQ(clocks().breakEvery(), 20);
    EXPECT_EQ(clocks().focusMode(), mode);
    EXPECT_FALSE(clocks().quietHours());
}

TEST_F(ClocksTest, AssigningSavesEveryTimeButSignalsOnlyAChange)
{
    int changes = 0;
    QObject::connect(&clocks(), &Clocks::changed, [&] { ++changes; });
    clocks().setCorner(ScreenCorner::topLeft);
    EXPECT_EQ(storedValue("clockCorner"), QStringLiteral("topLeft"));
    clocks().setCorner(std::nullopt);
    EXPECT_EQ(storedValue("clockCorner"), QString());

    const QUuid mode = QUuid::createUuid();
    clocks().setFocusMode(mode);
    EXPECT_EQ(storedValue("focusMode"), mode.toString(QUuid::WithoutBraces).toUpper());
    clocks().setFocusMode(std::nullopt);
    // Choosing no mode leaves no stored value behind.
    EXPECT_FALSE(storedValue("focusMode").isValid());

    // The earlier setters have raised the count, so it starts again here. The five minutes move
    // the clock away from the old work start; without them a restarted work period would look the
    // same as an untouched one.
    changes = 0;
    advance(5min);
    clocks().setBreakEvery(30);
    EXPECT_EQ(storedValue("breakEvery"), qint64(30));
    EXPECT_EQ(clocks().workStart(), Clock::now()) << "the same value still starts a new work period";
    EXPECT_EQ(changes, 1) << "only the work period changed";
    // 22 is already the value in force, so it is saved but nothing is signalled. Unlike the break
    // interval, it has no work period to restart.
    clocks().setQuietFrom(22);
    EXPECT_EQ(storedValue("chimeQuietFrom"), qint64(22));
    EXPECT_EQ(changes, 1);
}

// Readings

TEST_F(ClocksTest, TheReadingShowsTheFirstClockThatCounts)
{
    // The clock stands still throughout this test; later moments are passed to reading() instead.
    // The clocks start in rising order of rank: stopwatch, focus phase, then a timer with an end,
    // so each one displaces the reading before it.
    const QDateTime now = Clock::now();
    EXPECT_FALSE(clocks().reading(now));
    clocks().setReminders(true);
    clocks().setChime(true);
    EXPECT_FALSE(clocks().reading(now)) << "reminders and the chime count nothing";
    EXPECT_FALSE(clocks().isRunning());

    set(TumblerID::stopwatch, true);
    // Hours appear only once a full one has passed: 3599 s read as 59:59 and 3600 s as 1:00:00.
    EXPECT_EQ(clocks().reading(now.addSecs(3599)), (Clocks::Reading{"59:59", ModeTint::teal, "stopwatch"}));
    EXPECT_EQ(clocks().reading(now.addSecs(3600)), (Clocks::Reading{"1:00:00", ModeTint::teal, "stopwatch"}));

    runTask(clocks().startFocus());
    EXPECT_EQ(clocks().reading(now), (Clocks::Reading{"25:00", ModeTint::red, "brain.head.profile"}));

    tumblers().setOffTimer(OffTimer::after(10), TumblerID::timer);
    set(TumblerID::timer, true);
    EXPECT_EQ(clocks().reading(now), (Clocks::Reading{"10:00", ModeTint::orange, "timer"}));
    // 700 s is 100 s past the end of a ten-minute timer. The reading stops at 0:00 and does not go
    // negative.
    EXPECT_EQ(clocks().reading(now.addSecs(700)), (Clocks::Reading{"0:00", ModeTint::orange, "timer"}));

    // Keeping the timer on takes away its end. It is still on but has nothing left to count down,
    // so the focus phase, next in rank, shows again.
    tumblers().keepOn(TumblerID::timer);
    EXPECT_TRUE(clocks().timerOn());
    EXPECT_EQ(clocks().reading(now)->symbol, "brain.head.profile") << "a timer kept on shows the phase";

    runTask(clocks().advance());
    EXPECT_EQ(clocks().reading(now), (Clocks::Reading{"5:00", ModeTint::green, "cup.and.saucer.fill"}));
}

// Timer and stopwatch

TEST_F(ClocksTest, TheTimerEndsWithItsSoundAndANoticeThatStays)
{
    clocks().setCorner(ScreenCorner::topRight);
    tumblers().setOffTimer(OffTimer::after(25), TumblerID::timer);
    set(TumblerID::timer, true);
    EXPECT_TRUE(clocks().timerOn());
    EXPECT_TRUE(clocks().panel().isShown());
    EXPECT_EQ(clocks().timerStart(), Clock::now());

    // Stops two seconds short of the end to show that nothing sounds early. The end then plays the
    // sound once, and a second time within the next 900 ms.
    advance(25min - 2s);
    EXPECT_TRUE(sounds().isEmpty());
    advance(2s);
    EXPECT_EQ(sounds(), QStringList{"Glass"});
    advance(900ms);
    EXPECT_EQ(sounds(), (QStringList{"Glass", "Glass"}));
    ASSERT_TRUE(clocks().notice().content());
    EXPECT_EQ(clocks().notice().content()->title, QString::fromUtf8("Time\u2019s up"));
    EXPECT_EQ(clocks().notice().content()->line, QStringLiteral("The 25 min timer has ended."));
    EXPECT_EQ(clocks().notice().content()->symbol, "timer");
    // The end also turns the tumbler off in the store, so store and clocks agree.
    EXPECT_FALSE(tumblers().states().value(TumblerID::timer));
    EXPECT_FALSE(clocks().timerOn());
    EXPECT_FALSE(clocks().panel().isShown()) << "nothing else counts";

    advance(60s);
    EXPECT_TRUE(clocks().notice().content()) << "it stays until clicked";
    EXPECT_FALSE(clocks().isTicking()) << "the per-second step ended by itself";
}

TEST_F(ClocksTest, ATimerToATimeOfDayEndsWithTheTitleAlone)
{
    // From 6:50 to 7:00 is ten minutes; the extra second takes the clock past the end. Such a
    // timer was not set as a number of minutes, and its notice has no line naming one.
    clock->setNow(at(6, 50));
    tumblers().setOffTimer(OffTimer::at(7, 0), TumblerID::timer);
    set(TumblerID::timer, true);
    advance(10min + 1s);
    ASSERT_TRUE(clocks().notice().content());
    EXPECT_FALSE(clocks().notice().content()->line);
}

TEST_F(ClocksTest, ATimerTurnedOffByHandEndsSilently)
{
    tumblers().setOffTimer(OffTimer::after(1), TumblerID::timer);
    set(TumblerID::timer, true);
    advance(10s);
    set(TumblerID::timer, false);
    // Two minutes go well past the one-minute end, so an end still scheduled after the tumbler was
    // turned off would be heard here.
    advance(2min);
    EXPECT_TRUE(sounds().isEmpty());
    EXPECT_FALSE(clocks().notice().content());
}

TEST_F(ClocksTest, TheStopwatchCountsFromItsLastStart)
{
    // Stopping a stopwatch that never started gives 0 seconds.
    EXPECT_EQ(clocks().stopStopwatch(), 0);
    clocks().startStopwatch();
    advance(90s);
    // A second start throws away the 90 s counted so far; the result is 30, not 120.
    clocks().startStopwatch();
    advance(30s);
    EXPECT_EQ(clocks().stopStopwatch(), 30);
    EXPECT_FALSE(clocks().stopwatchStart());
    // The per-second step may need another turn to find that nothing counts any more, so it gets
    // two seconds before the check. A new start must then set it going again.
    advance(2s);
    EXPECT_FALSE(clocks().isTicking());
    clocks().startStopwatch();
    EXPECT_TRUE(clocks().isTicking());
}

// Focus sessions

TEST_F(ClocksTest, FocusSessionsMoveThroughRoundsAndBreaksWithTheirNotices)
{
    runTask(clocks().startFocus());
    EXPECT_EQ(clocks().phase(), Phase::focus);
    EXPECT_EQ(clocks().round(), 1);
    EXPECT_EQ(clocks().phaseEnds(), Clock::now().addSecs(25 * 60));
    // Starting a session is silent; sounds and notices belong to the changes of phase that follow.
    EXPECT_TRUE(sounds().isEmpty());
    EXPECT_FALSE(clocks().notice().content());

    struct Step {
        Phase phase;
        int round;
        const char* title;
        const char* line;
    };
    // The round goes up when a break ends, not when it begins, so a break carries the number of
    // the focus phase before it. With four rounds before a long break, round 4 leads to the long
    // one, and the count goes on to 5 instead of returning to 1.
    const Step steps[] = {
        {Phase::shortBreak, 1, "A break", "5 min. Step away from the screen."},
        {Phase::focus, 2, "Back to focus", "Round 2, 25 min."},
        {Phase::shortBreak, 2, "A break", "5 min. Step away from the screen."},
        {Phase::focus, 3, "Back to focus", "Round 3, 25 min."},
        {Phase::shortBreak, 3, "A break", "5 min. Step away from the screen."},
        {Phase::focus, 4, "Back to focus", "Round 4, 25 min."},
        {Phase::longBreak, 4, "A long break", "15 min. Step away from the screen."},
        {Phase::focus, 5, "Back to focus", "Round 5, 25 min."},
    };
    int purrs = 0;
    // The wait is worked out from phaseEnds each time, because phases last 25, 5 or 15 minutes;
    // the extra second lets the step past the end run. The count of purrs covers the whole
    // session, so it must grow by exactly one per change.
    for (const Step& step : steps) {
        // The phase ends by itself at its time.
        advance(std::chrono::milliseconds(Clock::now().msecsTo(*clocks().phaseEnds())) + 1s);
        EXPECT_EQ(clocks().phase(), step.phase) << step.line;
        EXPECT_EQ(clocks().round(), step.round) << step.line;
        ASSERT_TRUE(clocks().notice().content());
        EXPECT_EQ(clocks().notice().content()->title, step.title);
        EXPECT_EQ(clocks().notice().content()->line, step.line);
        EXPECT_EQ(sounds().count("Purr"), ++purrs);
    }
    runTask(clocks().stopFocus());
    EXPECT_FALSE(clocks().phase());
    EXPECT_EQ(clocks().round(), 5) << "the round stays until the next start";
}

TEST_F(ClocksTest, APhaseLastsAtLeastAMinuteAndRoundsBelowOneMakeEveryBreakShort)
{
    clocks().setFocusMinutes(0);
    clocks().setRoundsBeforeLong(0);
    runTask(clocks().startFocus());
    EXPECT_EQ(clocks().phaseEnds(), Clock::now().addSecs(60));
    // Eight skips pass through four breaks. With the default of four rounds the seventh skip would
    // reach a long break, so a setting of 0 that fell back to the default would fail here.
    for (int i = 0; i < 8; ++i) {
        runTask(clocks().advance());
        EXPECT_NE(clocks().phase(), Phase::longBreak);
    }
    runTask(clocks().stopFocus());
    runTask(clocks().advance());
    EXPECT_FALSE(clocks().phase()) << "advance without a session does nothing";
}

// Break reminders and the chime

TEST_F(ClocksTest, TheChimeSoundsOnceAtTheFirstFullHourAfterItWasTurnedOn)
{
    clock->setNow(at(10, 40));
    clocks().setChime(true);
    EXPECT_TRUE(clocks().isWatching());
    // This is 10:59:59. The next step, to 11:00:14, gives the watch time to notice the hour, and
    // 45 more minutes stay within it.
    advance(20min - 1s);
    EXPECT_TRUE(sounds().isEmpty());
    advance(15s);
    EXPECT_EQ(sounds(), QStringList{"Glass"});
    advance(45min);
    EXPECT_EQ(sounds(), QStringList{"Glass"}) << "one chime for the hour";
}

TEST_F(ClocksTest, TheChimeKeepsQuietAtNightAndWhileTheUserIsBusy)
{
    struct Case {
        int hour;
        bool quietHours;
        int from, to;
        bool busy;
        bool chimes;
    };
    // The quiet hours include their first hour but not their last: from 22 to 8, both 22 and 7 are
    // quiet and 8 chimes, so the span runs across midnight. With equal ends, 5 and 5, no hour is
    // quiet. The last case is silent only because the user is busy.
    const Case cases[] = {
        {22, true, 22, 8, false, false}, {7, true, 22, 8, false, false}, {8, true, 22, 8, false, true},
        {23, false, 22, 8, false, true}, {3, true, 5, 5, false, true},   {12, true, 22, 8, true, false},
    };
    for (const Case& c : cases) {
        freshMac();
        if (c.busy)
            microphoneInUse();
        // Starts 50 s before the hour and runs to 10 s after it; for hour 22 that is 21:59:10 to
        // 22:00:10. The chime is turned on before the hour, as it sounds only for hours that begin
        // afterwards.
        clock->setNow(at(c.hour, 0).addSecs(-50));
        clocks().setQuietHours(c.quietHours);
        clocks().setQuietFrom(c.from);
        clocks().setQuietTo(c.to);
        clocks().setChime(true);
        advance(60s);
        EXPECT_EQ(sounds().size(), c.chimes ? 1 : 0) << c.hour;
        // A busy user silences the chime without making the hour quiet, so the busy case expects
        // false here although nothing sounded.
        EXPECT_EQ(clocks().isQuiet(c.hour), !c.chimes && !c.busy) << c.hour;
    }
}

TEST_F(ClocksTest, AWakeSettlesTheHourAndStartsANewWorkPeriod)
{
    clock->setNow(at(10, 59, 50));
    clocks().setChime(true);
    clocks().setReminders(true);
    // Brings the clock to 11:00:01, just into a new hour, before the wake arrives. The five
    // minutes that follow are too short for a break reminder, so any sound would be the chime.
    advance(11s);
    Q_EMIT platform::Workspace::shared().didWake();
    EXPECT_EQ(clocks().workStart(), Clock::now());
    advance(5min);
    EXPECT_TRUE(sounds().isEmpty()) << "no chime for the hour in which the Mac woke";
}

TEST_F(ClocksTest, TheNextChimeSkipsTheQuietHours)
{
    // The next full hour after 21:30 is 22:00, but 22 to 7 are quiet, which leaves 08:00 on the
    // following day.
    EXPECT_EQ(clocks().nextChime(at(21, 30)), at(8, 0, 0, 1));
    clocks().setQuietHours(false);
    EXPECT_EQ(clocks().nextChime(at(21, 30)), at(22, 0));
    EXPECT_EQ(clocks().nextChime(at(22, 0)), at(23, 0)) << "strictly after";
    clocks().setQuietHours(true);
    clocks().setQuietFrom(0);
    // From 0 to 24 covers the whole day. The search has to end with no result rather than look for
    // a free hour forever.
    clocks().setQuietTo(24);
    EXPECT_FALSE(clocks().nextChime(at(9, 0))) << "every hour quiet";
}

TEST_F(ClocksTest, TheBreakNoticeFollowsTheInterval)
{
    struct Case {
        int every;
        const char* symbol;
        const char* title;
        const char* line;
    };
    // The two cases sit on either side of the limit: up to 20 minutes the notice is about the
    // eyes, from 21 it asks the user to get up.
    const Case cases[] = {
        {20, "eye", "Look away for a moment", "Look at something far away for 20 seconds."},
        {21, "figure.walk", "Time for a break", "Stand up, stretch, look out of the window."},
    };
    for (const Case& c : cases) {
        // Reminders go off before the interval changes and on again after it, and each round
        // closes its notice at the end. Otherwise the second case could find the first one's
        // notice.
        clocks().setReminders(false);
        clocks().setBreakEvery(c.every);
        clocks().setReminders(true);
        advance(std::chrono::minutes(c.every) + 5s);
        ASSERT_TRUE(clocks().notice().content()) << c.every;
        EXPECT_EQ(clocks().notice().content()->symbol, c.symbol);
        EXPECT_EQ(clocks().notice().content()->title, c.title);
        EXPECT_EQ(clocks().notice().content()->line, c.line);
        EXPECT_LE(clocks().workStart().secsTo(Clock::now()), 15) << "the notice starts a new work period";
        EXPECT_TRUE(sounds().contains("Purr"));
        clocks().notice().close();
    }
}

TEST_F(ClocksTest, AnIdleUserRestsAndABusyOneIsNotNudged)
{
    clocks().setReminders(true);
    advance(20min);
    // Five minutes without input count as rest, and the work period starts again at each check.
    // After 35 minutes of reminders the 30-minute break is therefore not due.
    sim::setSecondsSinceLastEvent(300);
    advance(15min);
    sim::setSecondsSinceLastEvent(0);
    const QDateTime back = clocks().workStart();
    EXPECT_GT(back, Clock::now().addSecs(-20));
    // About 29 minutes after the last restart, still short of 30.
    advance(29min);
    EXPECT_FALSE(clocks().notice().content()) << "the period restarted from the last idle check";

    microphoneInUse();
    advance(10min);
    EXPECT_FALSE(clocks().notice().content()) << "a busy user's break waits";
    // The held-back break leaves the work start alone, so it stays due and comes at the next check
    // once the microphone is free.
    EXPECT_EQ(clocks().workStart(), back);
    sim::setDefaultInputDevice(platform::audio::noDevice);
    advance(15s);
    EXPECT_TRUE(clocks().notice().content());
}

TEST_F(ClocksTest, TheWatchRunsWhileEitherSwitchIsOn)
{
    clocks().setReminders(true);
    clocks().setChime(true);
    // Turning off one switch must not stop the watch the other still needs.
    clocks().setReminders(false);
    EXPECT_TRUE(clocks().isWatching());
    clocks().setChime(false);
    EXPECT_FALSE(clocks().isWatching());
    clocks().setChime(true);
    EXPECT_TRUE(clocks().isWatching());
}

} // namespace
} // namespace tumblers
