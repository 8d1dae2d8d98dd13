/*
 * Runs modes from start to stop and checks what each leaves behind: the session in memory, its
 * copy in the journal, and the switches, browser, display and windows it touched. A start works
 * through the mode's steps in order and records an outcome for each, and a stop reads those
 * records backwards to undo what was changed. The switches are shell fakes that write to log(), so
 * the order of commands can be compared as text. Where a test must look at a half-finished start,
 * it launches it with startClocked(), waits for a gated switch to report, and lets it finish with
 * release().
 */
#include "model/modes/modes_kit.h"

#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "system/apps/kept_apps.h"
#include "system/display/display_size.h"
#include "system/preferences/prefs.h"

#include <QSignalSpy>
#include <QWidget>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using Outcome = Modes::Step::Outcome;

const QString modesSessionIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString modesSessionIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

class ModeSessionTest : public testing::ModesTest {
protected:
    // Serializes through RuleStep itself, so the expected journal texts below hold whatever
    // identifier shellSwitch() gave the tumbler.
    QByteArray tumblerStep(const TumblerID& id, bool on) const
    {
        return json::compact(RuleStep::tumbler(id, on).toJson());
    }
};

TEST_F(ModeSessionTest, TheJournalHoldsEachStepBeforeItsChangeIsAwaited)
{
    const TumblerID first = shellSwitch("first");
    const TumblerID already = shellSwitch("already");
    // A gated switch writes its log line and then hangs until release(). That holds the start
    // inside its third step while the journal is read.
    const TumblerID held = shellSwitch("held", Kind::gated);
    // The switch counts as on while its file exists. The refresh lets the store see that, which
    // makes the second step "alreadySo" and keeps "already on" out of the log.
    QFile(path("already")).open(QIODevice::WriteOnly);
    run(store().refresh());

    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(first, true), RuleStep::tumbler(already, true),
                              RuleStep::tumbler(held, true)});
    modes().update(m);
    const QDateTime started = Clock::now();
    auto starting = testing::startClocked(modes().start(m, false));
    ASSERT_TRUE(waitFor([&] { return log().contains("held on"); }));

    // The journal is compared byte for byte, so the order of keys counts: id, startedAt, steps and
    // version in a session, outcome before step in a record.
    const QByteArray head = R"([{"id":")" + modesSessionIdA.toLatin1() + R"(","startedAt":)" + date(started) + R"(,"steps":[)";
    const QByteArray done = R"({"outcome":"changed","step":)" + tumblerStep(first, true) + R"(},)"
                            R"({"outcome":"alreadySo","step":)" + tumblerStep(already, true) + R"(},)";
    // The third step is on disk as "pending" while its command still hangs. If the process ended
    // here, the journal would still name the switch that may have been changed.
    EXPECT_EQ(journal(), head + done + R"({"outcome":"pending","step":)" + tumblerStep(held, true) + R"(}],"version":2}])");
    EXPECT_TRUE(modes().working().contains(m.id));
    EXPECT_TRUE(modes().session(m.id));

    release();
    ASSERT_TRUE(waitFor([&] { return starting.done(); }));
    EXPECT_EQ(journal(), head + done + R"({"outcome":"changed","step":)" + tumblerStep(held, true) + R"(}],"version":2}])");
    EXPECT_FALSE(modes().working().contains(m.id));
    // Each text took the journal's place whole: none is left beside it.
    EXPECT_FALSE(QFile::exists(Modes::journalURL() + QStringLiteral(".new")));

    // Only the two steps marked "changed" are undone, the later one first. With the last session
    // gone the journal file itself is removed, not left as an empty list.
    run(modes().stop(m.id, false));
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(log(), (QStringList{"first on", "held on", "held off", "first off"}));
}

TEST_F(ModeSessionTest, AStartByTriggerIsMarkedAutomaticAndGetsNoEndTime)
{
    const TumblerID held = shellSwitch("held", Kind::gated);
    Mode m = mode(modesSessionIdA, {RuleStep::tumbler(held, true)});
    // The timer is in minutes: the last check of this test expects 30 * 60 seconds. Both the timer
    // and the countdown are set so that the automatic start can be seen to ignore them.
    m.timer = OffTimer::after(30);
    m.countsDown = true;
    auto starting = testing::startClocked(modes().start(m, true));
    ASSERT_TRUE(waitFor([&] { return log().contains("held on"); }));
    EXPECT_TRUE(journal().contains(R"("automatic":true)"));
    // A session begun by a trigger gets no deadline, although its mode has a timer.
    EXPECT_FALSE(modes().deadlines().contains(m.id));
    release();
    ASSERT_TRUE(waitFor([&] { return starting.done(); }));

    run(modes().stop(m.id, false));
    // A new identifier keeps the manual start apart from the session just stopped. The gate opened
    // by release() stays open, so this start needs no second release.
    m.id = QUuid(modesSessionIdB);
    auto byHand = testing::startClocked(modes().start(m, false));
    // After one second the countdown still runs and no session exists; two more seconds bring it
    // to three, and the steps run.
    advance(1s);
    EXPECT_EQ(modes().countingDown(), m.id);
    EXPECT_FALSE(modes().session(m.id)) << "the session opens after the countdown";
    advance(2s);
    ASSERT_TRUE(waitFor([&] { return byHand.done(); }));
    EXPECT_FALSE(modes().countingDown());
    EXPECT_FALSE(journal().contains("automatic"));
    // The half hour is counted from the moment the session opened, after the countdown, and not
    // from the moment start() was called.
    EXPECT_EQ(modes().deadlines().value(m.id), modes().session(m.id)->startedAt.addSecs(30 * 60));
}

// Mixes every kind of outcome in one mode, so that the stop has to pick from the records which
// steps it may undo.
TEST_F(ModeSessionTest, StopPutsBackLastFirstAndSkipsWhatItDidNotChange)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID already = shellSwitch("already");
    const TumblerID failing = shellSwitch("failing", Kind::failing);
    // An action has no state to return to. Its step asks for false, yet it logs "action on", so it
    // runs whatever the flag says.
    const TumblerID action = shellSwitch("action", Kind::action);
    const TumblerID b = shellSwitch("b");
    QFile(path("already")).open(QIODevice::WriteOnly);
    run(store().refresh());

    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(a, true), RuleStep::tumbler(already, true),
                              RuleStep::tumbler(failing, true), RuleStep::tumbler(action, false),
                              RuleStep::tumbler(b, true), RuleStep::mode(QUuid(modesSessionIdB))});
    run(modes().start(m, false));
    // Two steps leave no line: "already" needed no command and "failing" did not succeed. The
    // failure does not end the start either, since b, which comes after it, is still switched on.
    EXPECT_EQ(log(), (QStringList{"a on", "action on", "b on"}));
    // Copied out of the optional, because the records are read one by one here and the stop below
    // drops the session.
    const Modes::Session session = *modes().session(m.id);
    QList<Outcome> outcomes;
    for (const auto& step : session.steps)
        outcomes << step.outcome;
    EXPECT_EQ(outcomes, (QList<Outcome>{Outcome::changed, Outcome::alreadySo, Outcome::failed, Outcome::changed,
                                        Outcome::changed}))
        << "a mode step leaves no record";
    EXPECT_EQ(session.steps[2].error, "It would not.");
    EXPECT_FALSE(session.steps[3].undo);

    run(modes().stop(m.id, false));
    // The action counts as changed but is not run again, and the switch that was on beforehand
    // keeps its file. Only b and then a are switched off.
    EXPECT_EQ(log(), (QStringList{"a on", "action on", "b on", "b off", "a off"}));
    EXPECT_TRUE(QFile::exists(path("already")));
    EXPECT_FALSE(modes().session(m.id));
}

TEST_F(ModeSessionTest, ATumblerChangedSinceIsLeftAlone)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID b = shellSwitch("b");
    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(a, true), RuleStep::tumbler(b, true)});
    run(modes().start(m, false));
    // Switches a off behind the mode's back. The refresh is needed for the store to learn of it
    // before the stop compares.
    QFile::remove(path("a"));
    run(store().refresh());
    run(modes().stop(m.id, false));
    // There is no "a off": a step is undone only while its tumbler still has the state the mode
    // gave it, so a later change by the user wins.
    EXPECT_EQ(log(), (QStringList{"a on", "b on", "b off"}));
}

TEST_F(ModeSessionTest, UndoRecordsAreKeptAndHandedBack)
{
    // Gives the preference a known starting value, so that switching the tumbler on is a real
    // change and produces an undo record.
    Prefs::set("TALLogoutSavesState", false, "com.apple.loginwindow");
    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(TumblerID::reopenWindows, true)});
    run(modes().start(m, false));
    const auto session = modes().session(m.id);
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->steps[0].undo);
    // The session carries its own copy of the store's undo record, and the journal has it too. The
    // stop can then restore the earlier value rather than just flip the switch.
    EXPECT_EQ(*session->steps[0].undo, store().undo().value(TumblerID::reopenWindows));
    EXPECT_TRUE(journal().contains(R"("undo":[)"));
    run(modes().stop(m.id, false));
    EXPECT_FALSE(store().read(TumblerID::reopenWindows));
}

// Sets up three browsers with Kite as the default. Each one claims both web schemes and HTML
// files, so that any of them can be chosen.
class ModeBrowserTest : public testing::ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        for (const char* name : {"Kite", "Orbit", "Drift"}) {
            const QString app = QStringLiteral("/Applications/%1.app").arg(QLatin1String(name));
            sim::installApp({QStringLiteral("com.example.") + QString::fromLatin1(name).toLower(), app, {},
                             {"http", "https"}, {"public.html"}});
        }
        sim::setDefaultApplication("https", "/Applications/Kite.app");
        // Lets a change of default browser go through without the question the system would
        // otherwise put to the user, which would leave the start waiting.
        sim::setDefaultAppChangesAsk(false);
        run(store().refresh());
    }
    // Falls back to an empty string when the store knows no browser, so a failed setup shows as a
    // mismatch and not as a read of an empty optional.
    QString current() { return store().browser() ? store().browser()->id : QString(); }
};

TEST_F(ModeBrowserTest, TheBrowserComesBackOnlyWhileTheModesBrowserIsDefault)
{
    // The second browser is not installed. Its step is passed over without a record, which is why
    // one record is expected from two steps.
    const Mode m = mode(modesSessionIdA, {RuleStep::browser("com.example.orbit"), RuleStep::browser("com.example.gone")});
    run(modes().start(m, false));
    EXPECT_EQ(current(), "com.example.orbit");
    const auto session = modes().session(m.id);
    ASSERT_EQ(session->steps.size(), 1) << "an uninstalled browser leaves no record";
    EXPECT_EQ(session->steps[0].before, "com.example.kite");
    EXPECT_EQ(session->steps[0].outcome, Outcome::changed);
    run(modes().stop(m.id, false));
    EXPECT_EQ(current(), "com.example.kite");

    run(modes().start(m, false));
    // The user picks a third browser while the mode runs. At the stop the default is no longer the
    // one the mode set, so Kite is not brought back.
    run(store().choose(*DefaultBrowser::browser("com.example.drift")));
    run(modes().stop(m.id, false));
    EXPECT_EQ(current(), "com.example.drift");

    // Drift is the default already. The record says so and has no earlier browser in it, which
    // leaves the stop nothing to restore.
    const Mode same = mode(modesSessionIdB, {RuleStep::browser("com.example.drift")});
    run(modes().start(same, false));
    EXPECT_EQ(modes().session(same.id)->steps[0].outcome, Outcome::alreadySo);
    EXPECT_FALSE(modes().session(same.id)->steps[0].before);
}

TEST_F(ModeSessionTest, TheDisplayComesBackLast)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID b = shellSwitch("b");
    Mode m = mode(modesSessionIdA, {RuleStep::tumbler(a, true), RuleStep::tumbler(b, true)});
    m.size = RecordingSize{1280, 800};
    run(modes().start(m, false));
    EXPECT_EQ(sim::currentModeIndex(1), 2);
    // The fields are display 1, earlier mode 1, then 1440 by 900 points with a pixel width of
    // 2880. The earlier mode's number is not its index: mode 1 is the one found at index 0 after
    // the stop.
    EXPECT_EQ(modes().session(m.id)->display, (DisplayChange{1, 1, 1440, 900, 2880}));
    EXPECT_TRUE(journal().contains(R"("display":{"before":1,)"));

    QList<std::optional<int>> duringPutBack;
    // Samples the display each time the store reports a change of its busy state, which happens
    // while the stop is putting the tumblers back.
    QObject::connect(&store(), &TumblerStore::busyChanged, &store(),
                     [&] { duringPutBack << sim::currentModeIndex(1); });
    run(modes().stop(m.id, false));
    // Two tumblers, each becoming busy and then free, give four samples. The count matters because
    // all_of is true for an empty list and would pass if nothing had been sampled.
    EXPECT_EQ(duringPutBack.size(), 4);
    EXPECT_TRUE(std::all_of(duringPutBack.begin(), duringPutBack.end(), [](auto i) { return i == 2; }));
    EXPECT_EQ(sim::currentModeIndex(1), 0);
}

TEST_F(ModeSessionTest, TheJournalHoldsTheSessionBeforeTheDisplayChanges)
{
    const TumblerID held = shellSwitch("held", Kind::gated);
    Mode m = mode(modesSessionIdA, {RuleStep::tumbler(held, true)});
    m.size = RecordingSize{1280, 800};
    QByteArray beforeChange;
    // The callback runs as the display is being reconfigured, so it captures what the journal says
    // at that very moment.
    sim::onDisplayConfiguration([&] { beforeChange = journal(); });
    const QDateTime started = Clock::now();
    auto starting = testing::startClocked(modes().start(m, false));
    ASSERT_TRUE(waitFor([&] { return log().contains("held on"); }));
    // The session is already written, with no steps and no display entry. The entry with the
    // earlier size follows once the change has been made, as the next comparison shows.
    EXPECT_EQ(beforeChange, R"([{"id":")" + modesSessionIdA.toLatin1() + R"(","startedAt":)" + date(started)
                                + R"(,"steps":[],"version":2}])");
    EXPECT_EQ(journal(), R"([{"display":{"before":1,"beforeHeight":900,"beforePixelWidth":2880,"beforeWidth":1440,"display":1},)"
                         R"("id":")" + modesSessionIdA.toLatin1() + R"(","startedAt":)" + date(started)
                             + R"(,"steps":[{"outcome":"pending","step":)" + tumblerStep(held, true) + R"(}],"version":2}])");
    release();
    ASSERT_TRUE(waitFor([&] { return starting.done(); }));

    // clear() makes the array null, and it stays null unless the callback runs again. The first
    // mode still has its session, so a second call would have stored text here.
    beforeChange.clear();
    m.id = QUuid(modesSessionIdB);
    m.steps.clear();
    run(modes().start(m, false));
    EXPECT_TRUE(beforeChange.isNull()) << "the display has that size already: nothing is written or changed";
    EXPECT_FALSE(journal().contains(modesSessionIdB.toLatin1()));
}

TEST_F(ModeSessionTest, ASizeTheDisplayRefusesStillAppliesTheSteps)
{
    const TumblerID a = shellSwitch("a");
    Mode m = mode(modesSessionIdA, {RuleStep::tumbler(a, true)});
    // The display does not take this size. The start goes on without a display entry, so the stop
    // will not try to restore one.
    m.size = RecordingSize{1920, 1200};
    run(modes().start(m, false));
    EXPECT_FALSE(modes().session(m.id)->display);
    EXPECT_EQ(log(), QStringList{"a on"});

    // Now the size is one that works in the tests above, but the change itself fails. The result
    // must be the same: no entry in the session, and the display still at index 0.
    sim::failDisplayConfiguration(false, false, true);
    m.id = QUuid(modesSessionIdB);
    m.size = RecordingSize{1280, 800};
    run(modes().start(m, false));
    EXPECT_FALSE(modes().session(m.id)->display);
    EXPECT_EQ(sim::currentModeIndex(1), 0);
}

TEST_F(ModeSessionTest, WindowsStepAsideAndTheAppWorkedInComesBack)
{
    // Four windows cover the cases: a plain one, which is hidden, a tool window and one that stays
    // on top, which are left visible, and one that was never shown.
    QWidget settings;
    settings.show();
    QWidget clockPanel(nullptr, Qt::Tool);
    clockPanel.show();
    QWidget floating(nullptr, Qt::WindowStaysOnTopHint);
    floating.show();
    QWidget hidden;

    const qint32 notes = sim::launchApp({"com.example.notes", "Notes"});
    const qint32 other = sim::launchApp({"com.example.other", "Other"});
    sim::activateApp(notes);

    const Mode m = mode(modesSessionIdA, {});
    run(modes().start(m, false));
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(clockPanel.isVisible());
    EXPECT_TRUE(floating.isVisible());
    // One window is remembered, the plain one. Because the hidden window is not in this list, the
    // stop does not bring it up.
    EXPECT_EQ(modes().setAside().value(m.id).size(), 1);
    EXPECT_EQ(modes().shown().value(m.id).pid, notes);

    // Another app comes to the front during the mode. The stop still activates the app that was in
    // front when the mode started.
    sim::activateApp(other);
    run(modes().stop(m.id, false));
    EXPECT_TRUE(settings.isVisible());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(platform::Workspace::shared().frontmostApp()->pid, notes);
    EXPECT_TRUE(modes().setAside().isEmpty());

    // The stop has just put Notes in front again, so this second start remembers it once more.
    // With that app gone at the stop, the front app is left as it is.
    run(modes().start(m, false));
    sim::activateApp(other);
    sim::quitApp(notes);
    run(modes().stop(m.id, false));
    EXPECT_EQ(platform::Workspace::shared().frontmostApp()->pid, other);
}

TEST_F(ModeSessionTest, KeptAppsFollowTheRunningMode)
{
    Mode m = mode(modesSessionIdA, {});
    m.kept = {"com.example.notes"};
    // The app named by the trigger is kept as well, though it is not listed in the mode's own kept
    // apps.
    m.startsWith = {Trigger::appOpen("us.zoom.xos", "Zoom")};
    modes().update(m);
    run(modes().start(m, false));
    EXPECT_EQ(KeptApps::shared().inModes().value(m.id), (QSet<QString>{"com.example.notes", "us.zoom.xos"}));
    m.kept = {"com.example.mail"};
    // An edit reaches a running mode without a restart. The set is built anew, so Notes drops out,
    // Mail comes in and the trigger's app stays.
    modes().update(m);
    EXPECT_EQ(KeptApps::shared().inModes().value(m.id), (QSet<QString>{"com.example.mail", "us.zoom.xos"}));
    run(modes().stop(m.id, false));
    EXPECT_FALSE(KeptApps::shared().inModes().contains(m.id));
}

TEST_F(ModeSessionTest, AStartOrStopWhileWorkingIsDropped)
{
    const TumblerID held = shellSwitch("held", Kind::gated);
    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(held, true)});
    auto starting = testing::startClocked(modes().start(m, false));
    ASSERT_TRUE(waitFor([&] { return log().contains("held on"); }));
    // Both calls return while the gate is still closed. Had they waited for the first start, run()
    // could not finish, since release() comes later.
    run(modes().start(m, false));
    run(modes().stop(m.id, false));
    EXPECT_TRUE(modes().session(m.id)) << "the stop was dropped, not queued";
    release();
    ASSERT_TRUE(waitFor([&] { return starting.done(); }));
    EXPECT_EQ(log(), QStringList{"held on"});
    EXPECT_TRUE(modes().session(m.id));
}

TEST_F(ModeSessionTest, StoppingOneOfTwoKeepsTheOtherInTheJournal)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID b = shellSwitch("b");
    const Mode first = mode(modesSessionIdA, {RuleStep::tumbler(a, true)});
    const Mode second = mode(modesSessionIdB, {RuleStep::tumbler(b, true)});
    run(modes().start(first, false));
    run(modes().start(second, false));
    run(modes().stop(first.id, false));
    // The journal is rewritten without the stopped session. The file goes away only when no
    // session is left, as after stopAll().
    EXPECT_FALSE(journal().contains(modesSessionIdA.toLatin1()));
    EXPECT_TRUE(journal().contains(modesSessionIdB.toLatin1()));
    run(modes().stopAll());
    EXPECT_FALSE(journalExists());
}

TEST_F(ModeSessionTest, AModeDeletedWhileItRunsIsStillPutBack)
{
    const TumblerID a = shellSwitch("a");
    const Mode m = mode(modesSessionIdA, {RuleStep::tumbler(a, true)});
    modes().update(m);
    run(modes().start(m, false));
    modes().remove(m.id);
    EXPECT_FALSE(modes().mode(m.id));
    // remove() takes the mode off the list at once but does not wait for its stop, hence the wait.
    // The undo works from the session's records and does not need the mode to be listed.
    ASSERT_TRUE(waitFor([&] { return !modes().session(m.id); }));
    EXPECT_EQ(log(), (QStringList{"a on", "a off"}));
}

} // namespace
} // namespace tumblers
