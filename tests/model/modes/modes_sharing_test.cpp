/*
 * Lets modes start and stop by themselves, first through screen sharing and then through apps that
 * open and quit. For sharing, one fake system library answers whether the screen is being watched
 * and another fires the window server's notification; ScreenShareWatch turns these into changes,
 * and Modes acts on a change only after it has lasted a while. The tests move the clock with
 * advance() and then call settle(), because a start or stop set off by a trigger is not awaited by
 * anyone. A session remembers whether it began automatically, which decides if the end of its
 * trigger also ends it.
 */
#include "model/modes/modes_kit.h"

#include "kit/fake_library.h"
#include "platform/runtime/log.h"
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "support/notification_center.h"
#include "system/display/screen_share_watch.h"
#include "system/preferences/prefs.h"

namespace tumblers {
namespace {

const QString skyLightPath = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight");

// Keeps the state and the news of it apart: share() changes the answer without telling anyone, and
// notify() tells without changing anything. Tests combine them to produce bursts, blips and missed
// notifications.
class ScreenSharingTest : public testing::ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        probe = std::make_unique<testing::FakeLibrary>(TUMBLERS_FAKE_CORE_GRAPHICS, testing::coreGraphicsPath);
        skyLight = std::make_unique<testing::FakeLibrary>(TUMBLERS_FAKE_SKY_LIGHT, skyLightPath);
        // An empty list has to be stored, because with nothing stored the modes begin with the
        // built-in Recording Mode.
        Prefs::set("modes", QByteArray("[]"), platform::appDomain());
    }

    void share(bool on) { probe->hook<void (*)(int)>("fakeSetScreenWatcher")(on ? 1 : 0); }
    // The window server's notification, from a thread of its own.
    void notify() { skyLight->hook<void (*)(quint32)>("fakeFireNotification")(1502); }

    // Recording Mode with one step, started by screen sharing.
    TumblerID recordingMode()
    {
        const TumblerID a = shellSwitch("a");
        Mode m = mode(Mode::recordingID().toString(QUuid::WithoutBraces), {RuleStep::tumbler(a, true)});
        m.startsWith = {Trigger::sharing()};
        modes().update(m);
        // The update sets off work that is not awaited. Draining it here means the watch is
        // connected before the test goes on.
        drain();
        return a;
    }

    // Lets the started or stopped mode's commands finish.
    void settle()
    {
        // Commands can leave follow-up work behind when they finish, so the queue is drained after
        // the wait. The result of the wait is not used; if time runs out, the checks after
        // settle() fail.
        waitFor([&] { return modes().working().isEmpty(); });
        drain();
    }

    std::unique_ptr<testing::FakeLibrary> probe;
    std::unique_ptr<testing::FakeLibrary> skyLight;
};

TEST_F(ScreenSharingTest, TheWatchStartsOnceAndReportsEachChangeOnce)
{
    // Sharing is on before the watch starts, which shows that the state found at the start is
    // taken over without being reported as a change.
    share(true);
    ScreenShareWatch& watch = ScreenShareWatch::shared();
    ASSERT_TRUE(watch.present());
    QList<bool> changes;
    watch.onChange = [&](bool sharing) { changes << sharing; };
    int posted = 0;
    NotificationCenter::defaultCenter().observe(ScreenShareWatch::didChange, &watch, [&](const Notification&) { ++posted; });
    watch.start();
    watch.start();
    // One start registers two callbacks, so a second start that registered again would make it
    // four.
    EXPECT_EQ(skyLight->hook<int (*)()>("fakeRegisteredProcs")(), 2);
    EXPECT_TRUE(watch.isSharing()) << "taken silently at the start";
    EXPECT_TRUE(changes.isEmpty());

    notify();
    notify();
    // The notification comes from another thread, and the report reaches the test only when the
    // queue is run.
    drain();
    EXPECT_TRUE(changes.isEmpty()) << "a burst without a change reports nothing";

    share(false);
    notify();
    drain();
    EXPECT_EQ(changes, QList<bool>{false});
    // One second is enough for the poll to come round. It first runs with nothing new, and then
    // after a change that was made without notify().
    advance(1s);
    EXPECT_EQ(changes, QList<bool>{false}) << "the poll finds no change";
    share(true);
    advance(1s);
    EXPECT_EQ(changes, (QList<bool>{false, true})) << "the poll catches what no notification told";
    // Two changes were reported through onChange, and the notification center posted as many;
    // neither route repeats or misses one.
    EXPECT_EQ(posted, 2);
}

TEST_F(ScreenSharingTest, WithoutTheProbeTheWatchStaysSilent)
{
    // Taking the library away before the watch is first asked for makes its function impossible to
    // find, as on a system that lacks it.
    QFile::remove(platform::systemPath(testing::coreGraphicsPath));
    ScreenShareWatch& watch = ScreenShareWatch::shared();
    EXPECT_FALSE(watch.present());
    watch.start();
    EXPECT_FALSE(watch.isStarted());
    const auto entries = platform::UnifiedLog::read(Clock::now().addSecs(-60), Clock::now().addSecs(60));
    // Has to be an assertion that ends the test, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().message, "CGSIsScreenWatcherPresent is not on this Mac; Recording Mode won't start by itself");
    EXPECT_EQ(entries.last().category, "ScreenShare");
}

// Walks along both waiting times. A start of sharing counts somewhere between 0.3 and 0.6 seconds,
// an end between 1.4 and 1.6 seconds, so a short interruption does not stop the mode.
TEST_F(ScreenSharingTest, SharingStartsAndStopsRecordingModeOnlyOnceSettled)
{
    recordingMode();
    ASSERT_TRUE(ScreenShareWatch::shared().isStarted()) << "a mode with the sharing trigger connects the watch";

    share(true);
    notify();
    advance(300ms);
    share(false);
    notify();
    // Two seconds outlast either waiting time. A start that was merely late would have shown
    // itself by now.
    advance(2s);
    settle();
    EXPECT_FALSE(modes().isSharing());
    EXPECT_TRUE(log().isEmpty()) << "a 0.3 s blip does nothing";

    share(true);
    notify();
    advance(600ms);
    settle();
    EXPECT_TRUE(modes().isSharing());
    ASSERT_TRUE(modes().session(Mode::recordingID()));
    EXPECT_EQ(modes().session(Mode::recordingID())->automatic, true);
    EXPECT_EQ(log(), QStringList{"a on"});

    // Sharing returns after one second, before the end has counted. The session goes on, and the
    // log at the close of the test shows no extra off and on.
    share(false);
    notify();
    advance(1s);
    share(true);
    notify();
    advance(2s);
    settle();
    EXPECT_TRUE(modes().isSharing()) << "an end of one second is not an end";
    EXPECT_TRUE(modes().session(Mode::recordingID()));

    share(false);
    notify();
    // The session is still there 1.4 seconds after the end; 200 ms more make 1.6 seconds, and by
    // then it is stopped.
    advance(1400ms);
    EXPECT_TRUE(modes().session(Mode::recordingID()));
    advance(200ms);
    settle();
    EXPECT_FALSE(modes().isSharing());
    EXPECT_FALSE(modes().session(Mode::recordingID()));
    EXPECT_EQ(log(), (QStringList{"a on", "a off"}));
}

TEST_F(ScreenSharingTest, AModeStoppedByHandWhileSharingIsHeldUntilSharingEnds)
{
    recordingMode();
    share(true);
    notify();
    advance(600ms);
    settle();
    ASSERT_TRUE(modes().session(Mode::recordingID()));

    modes().toggle(Mode::recordingID());
    // toggle() returns before its stop has begun. Without this drain, settle() could find nothing
    // at work yet and come back too early.
    drain();
    settle();
    EXPECT_FALSE(modes().session(Mode::recordingID()));
    EXPECT_TRUE(modes().held().contains(Mode::recordingID()));
    // Sharing still goes on, so a pass would start the mode again at once if it were not held.
    run(modes().evaluate());
    EXPECT_FALSE(modes().session(Mode::recordingID())) << "held: not started again";

    share(false);
    notify();
    // The hold is lifted when the trigger ends, after the longer wait for an end. The next time
    // sharing begins, the mode starts by itself again.
    advance(1600ms);
    settle();
    EXPECT_FALSE(modes().held().contains(Mode::recordingID()));
    share(true);
    notify();
    advance(600ms);
    settle();
    EXPECT_TRUE(modes().session(Mode::recordingID()));
}

TEST_F(ScreenSharingTest, AModeStartedByHandOutlivesItsTrigger)
{
    recordingMode();
    modes().toggle(Mode::recordingID());
    drain();
    settle();
    ASSERT_TRUE(modes().session(Mode::recordingID()));
    // Sharing is off, so a pass would stop an automatic session. This one was started by hand and
    // is left alone.
    run(modes().evaluate());
    EXPECT_TRUE(modes().session(Mode::recordingID()));
}

TEST_F(ScreenSharingTest, WithoutASharingTriggerChangesAreNoLongerDelivered)
{
    recordingMode();
    modes().setModes({});
    // Without a mode that needs it, the handler is taken away but the watch keeps running. That is
    // why the watch knows of the sharing below while the modes do not.
    EXPECT_FALSE(ScreenShareWatch::shared().onChange);
    share(true);
    notify();
    advance(1s);
    EXPECT_FALSE(modes().isSharing());
    EXPECT_TRUE(ScreenShareWatch::shared().isSharing());
}

TEST_F(ScreenSharingTest, APassAskedForWhileOneRunsIsDropped)
{
    const TumblerID held = shellSwitch("held", Kind::gated);
    Mode m = mode(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"), {RuleStep::tumbler(held, true)});
    m.startsWith = {Trigger::sharing()};
    modes().update(m);
    share(true);
    notify();
    advance(600ms);
    ASSERT_TRUE(waitFor([&] { return log().contains("held on"); }));
    // The pass waits for the start it made, which hangs at the gate. The evaluate() that follows
    // must return at once, or run() would never get as far as release().
    EXPECT_TRUE(modes().isEvaluating());
    run(modes().evaluate());
    release();
    settle();
    EXPECT_EQ(log(), QStringList{"held on"});
}

} // namespace
} // namespace tumblers

namespace tumblers {
namespace {

// Needs none of the fake libraries. These tests change which apps are running and then ask for a
// pass themselves with evaluate().
class ModeTriggerTest : public testing::ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        Prefs::set("modes", QByteArray("[]"), platform::appDomain());
    }
};

TEST_F(ModeTriggerTest, AnyHoldingTriggerStartsTheModeByItself)
{
    const TumblerID a = shellSwitch("a");
    Mode m = mode(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"), {RuleStep::tumbler(a, true)});
    // One trigger is enough. The Wi-Fi one does not hold at any point in this test, so the app
    // alone starts the mode and its end stops it.
    m.startsWith = {Trigger::wifi("Office"), Trigger::appOpen("com.example.notes", "Notes")};
    modes().update(m);
    drain();
    EXPECT_FALSE(modes().session(m.id));

    const qint32 notes = platform::sim::launchApp({"com.example.notes", "Notes"});
    run(modes().evaluate());
    ASSERT_TRUE(modes().session(m.id));
    EXPECT_EQ(modes().session(m.id)->automatic, true);

    // With the app gone no trigger holds any more, and since the session was automatic the next
    // pass puts the switch back.
    platform::sim::quitApp(notes);
    run(modes().evaluate());
    EXPECT_FALSE(modes().session(m.id));
    EXPECT_EQ(log(), (QStringList{"a on", "a off"}));
}

TEST_F(ModeTriggerTest, AModeThatReachesItsEndWhileItsTriggerHoldsIsHeld)
{
    Mode m = mode(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"), {});
    m.startsWith = {Trigger::appOpen("com.example.notes", "Notes")};
    m.timer = OffTimer::after(1);
    modes().update(m);
    drain();
    // Started by hand before the app opens, because an automatic session would get no deadline and
    // could not run out.
    run(modes().start(m, false));
    platform::sim::launchApp({"com.example.notes", "Notes"});
    // The timer is one minute, so 62 seconds take the clock past the deadline. The app is still
    // open then, and the mode is held just as after a stop by hand.
    advance(62s);
    EXPECT_FALSE(modes().session(m.id));
    EXPECT_TRUE(modes().held().contains(m.id));
    run(modes().evaluate());
    EXPECT_FALSE(modes().session(m.id)) << "held: the trigger does not start it again";
}

} // namespace
} // namespace tumblers
