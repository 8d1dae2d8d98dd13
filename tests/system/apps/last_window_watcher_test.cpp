/*
 * Tests the watcher that quits an app once its last window has closed. It looks at the apps at
 * start and then every two seconds, and remembers in seen() the window counts of apps that had
 * windows; an app in there that later shows none is quit. The fixture grants Accessibility,
 * without which start() fails, and changes window counts between ticks while the simulated clock
 * drives the loop.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/apps/kept_apps.h"
#include "system/apps/last_window_watcher.h"
#include "support/tumbler_error.h"

namespace tumblers {
namespace {

using namespace platform;

class LastWindowWatcherTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
        // Replaces the default list so that Music is the only app kept by identifier, and the
        // other apps in these tests are not spared by accident.
        KeptApps::shared().setIds({"com.apple.Music"});
    }

    static bool isRunning(qint32 pid) { return Workspace::shared().app(pid).has_value(); }

    // Gives the app `count` windows, replacing those it had.
    void setWindows(qint32 pid, int count)
    {
        // Windows can only be taken away through the elements returned when they were added, which
        // is why the fixture remembers them per process.
        for (const AXElement& window : windows[pid])
            sim::removeElement(window);
        windows[pid].clear();
        const AXElement app = AXElement::application(pid);
        for (int i = 0; i < count; ++i)
            windows[pid].append(sim::addElement(app, "AXWindows", {{"AXRole", "AXWindow"}}));
    }

    QHash<qint32, QList<AXElement>> windows;
    LastWindowWatcher watcher;
};

TEST_F(LastWindowWatcherTest, AnAppIsQuitAtTheTickAfterItsLastWindowClosed)
{
    const qint32 pages = sim::launchApp({"com.apple.Pages", "Pages"});
    setWindows(pages, 3);
    watcher.start();
    drain();
    EXPECT_EQ(watcher.seen().value(pages), 3) << "the first tick runs at once";
    // With ticks at 0, 2 and 4 seconds, the one at 2 s finds one window and leaves the remembered
    // 3 as it is. The last window closes right after it, so the app survives to 3.999 s and is
    // quit at 4 s.
    setWindows(pages, 1);
    advance(2s);
    EXPECT_EQ(watcher.seen().value(pages), 3);
    setWindows(pages, 0);
    advance(1999ms);
    EXPECT_TRUE(isRunning(pages));
    advance(1ms);
    EXPECT_FALSE(isRunning(pages));
    EXPECT_FALSE(watcher.seen().contains(pages));
}

TEST_F(LastWindowWatcherTest, AppsThatNeverHadAWindowOrAreLeftAloneKeepRunning)
{
    const qint32 empty = sim::launchApp({"com.example.Empty", "Empty"});
    const qint32 music = sim::launchApp({"com.apple.Music", "Music"});
    const qint32 menu = sim::launchApp({"com.example.Menu", "Menu"});
    const qint32 finder = Workspace::shared().runningApps("com.apple.finder").value(0).pid;
    // Four reasons to be left alone: no window was ever seen, the app is on the kept list, it owns
    // the on-screen window in layer 25 set up below, or it is Finder.
    setWindows(empty, 0);
    for (qint32 pid : {music, menu, finder})
        setWindows(pid, 1);
    sim::setWindows({{.ownerPID = menu, .number = 7, .bounds = {0, 0, 30, 24}, .layer = 25, .onScreen = true}});
    watcher.start();
    drain();
    for (qint32 pid : {empty, music, menu, finder})
        setWindows(pid, 0);
    advance(4s);
    for (qint32 pid : {empty, music, menu, finder})
        EXPECT_TRUE(isRunning(pid)) << pid;
    // None of them may be remembered even though three had a window at the first tick; they are
    // passed over when counting, not just when quitting.
    EXPECT_TRUE(watcher.seen().isEmpty());
}

TEST_F(LastWindowWatcherTest, AnAppStillLaunchingIsQuitOnceItHasFinished)
{
    const qint32 pages = sim::launchApp({"com.apple.Pages", "Pages"});
    setWindows(pages, 1);
    watcher.start();
    drain();
    // Set after the first tick has counted the window. The tick at 2 s must neither quit the app
    // nor forget it, or the tick at 4 s would have no reason to act.
    sim::setFinishedLaunching(pages, false);
    setWindows(pages, 0);
    advance(2s);
    EXPECT_TRUE(isRunning(pages));
    sim::setFinishedLaunching(pages, true);
    advance(2s);
    EXPECT_FALSE(isRunning(pages));
}

TEST_F(LastWindowWatcherTest, TurningOffAndOnForgetsEveryCount)
{
    const qint32 pages = sim::launchApp({"com.apple.Pages", "Pages"});
    setWindows(pages, 2);
    watcher.start();
    drain();
    watcher.stop();
    EXPECT_FALSE(watcher.isOn());
    // The windows close while the watcher is off. After the restart it sees zero windows and no
    // earlier count, so the app looks like one that never had any.
    setWindows(pages, 0);
    advance(4s);
    watcher.start();
    drain();
    advance(4s);
    EXPECT_TRUE(isRunning(pages));
    watcher.stop();
    EXPECT_EQ(clock->pendingTimers(), 0) << "the loop ended";
}

TEST_F(LastWindowWatcherTest, WithoutAccessibilityItStaysOff)
{
    sim::setAccessibilityTrusted(false);
    // The error comes straight from start(), before any tick, and leaves the watcher off.
    const auto error = testing::tumblerErrorOf([this] { watcher.start(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to count an app's windows."));
    EXPECT_FALSE(watcher.isOn());
}

TEST_F(LastWindowWatcherTest, TheLoopEndsWhenTheWatcherIsGone)
{
    auto owned = std::make_unique<LastWindowWatcher>();
    owned->start();
    drain();
    // Destroyed without stop(). The loop may still be waiting for its next tick, so the clock
    // moves one full interval before the timers are counted.
    owned.reset();
    advance(2s);
    EXPECT_EQ(clock->pendingTimers(), 0);
}

} // namespace
} // namespace tumblers
