/*
 * Drives Restart and HotCorners on a simulated clock against a simulated Dock, Finder and Control
 * Center. A restart kills the process, then checks at intervals until a new one has finished
 * launching, and gives up after a fixed number of checks. HotCorners changes the Dock's
 * preferences and then restarts the Dock, so its tasks need the clock moved forward before they
 * finish. What pause() returns is the input of restore().
 */
#include "platform/preferences/preferences.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/clocked_task.h"
#include "system/preferences/hot_corners.h"
#include "system/preferences/prefs.h"
#include "system/apps/restart.h"

namespace tumblers {
namespace {

using platform::Workspace;
using testing::startClocked;
namespace sim = platform::sim;

// Gives 0 when the app is not running, because value(0) on an empty list returns a default entry.
// The tests use 0 to mean "no process".
qint32 restartPidOf(const QString& bundleID)
{
    return Workspace::shared().runningApps(bundleID).value(0).pid;
}

class RestartTest : public testing::TumblersTest {};

TEST_F(RestartTest, KillsTheAppAndReturnsOnceTheSystemHasStartedItAgain)
{
    const struct {
        const char* name;
        const char* bundleID;
    } apps[] = {{"Finder", "com.apple.finder"}, {"Dock", "com.apple.dock"}, {"ControlCenter", "com.apple.controlcenter"}};
    for (const auto& app : apps) {
        const qint32 before = restartPidOf(app.bundleID);
        ASSERT_GT(before, 0) << app.name;
        auto restart = startClocked(Restart::app(app.name));
        // The kill has already happened when startClocked() returns, before the clock moves at
        // all.
        EXPECT_EQ(restartPidOf(app.bundleID), 0) << app.name << " was not killed";
        advance(250ms); // the system relaunches it after 300 ms
        EXPECT_FALSE(restart.done()) << app.name;
        // The clock is now at 400 ms, 100 ms past the relaunch, which leaves time for one more
        // check to see the new process.
        advance(150ms);
        EXPECT_TRUE(restart.done()) << app.name;
        EXPECT_NE(restartPidOf(app.bundleID), before) << app.name;
        // The comparison above would also hold for 0, that is for an app that never came back.
        EXPECT_GT(restartPidOf(app.bundleID), 0) << app.name;
    }
}

TEST_F(RestartTest, WaitsUntilTheNewProcessHasFinishedLaunching)
{
    // Ties the connection to this test: when the object goes out of scope the handler is
    // disconnected and cannot touch launches in later tests.
    QObject context;
    QObject::connect(&Workspace::shared(), &Workspace::didLaunchApplication, &context,
                     [](const platform::RunningApp& app) { sim::setFinishedLaunching(app.pid, false); });
    auto restart = startClocked(Restart::app("Dock"));
    // Far beyond the relaunch delay, so the new Dock is there and only its unfinished launch keeps
    // the task waiting.
    advance(1s);
    ASSERT_GT(restartPidOf("com.apple.dock"), 0);
    EXPECT_FALSE(restart.done());
    sim::setFinishedLaunching(restartPidOf("com.apple.dock"), true);
    advance(100ms);
    EXPECT_TRUE(restart.done());
}

TEST_F(RestartTest, GivesUpAfterFortyChecksWhenTheSameProcessStaysAndRunsKillallWithTheName)
{
    // A killall that kills nothing: the Dock keeps its process.
    testing::FakeTool killall("/usr/bin/killall");
    killall.exits(1);
    const qint32 dock = restartPidOf("com.apple.dock");
    auto restart = startClocked(Restart::app("Dock"));
    ASSERT_TRUE(restart.settle(clock));
    EXPECT_EQ(killall.calls(), QList<QStringList>{{"Dock"}});
    // The checks are 100 ms apart and 40 of them take 4000 ms. At 3900 ms the task must still be
    // waiting, and 100 ms later it ends normally, without an error, although the Dock never
    // changed.
    advance(3900ms);
    EXPECT_FALSE(restart.done());
    advance(100ms);
    EXPECT_TRUE(restart.done());
    EXPECT_EQ(restartPidOf("com.apple.dock"), dock);
    // A timer left behind would go on checking after the task has ended.
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(RestartTest, AnAppThatWasNotRunningIsBackWithItsFirstProcess)
{
    // Keeps the system from bringing the Dock back during the test, so that launchApp() below is
    // the only way it can return. As no process is running at the start, the first one that
    // appears counts as the new one.
    sim::setRelaunchDelay(1h);
    sim::quitApp(restartPidOf("com.apple.dock"));
    auto restart = startClocked(Restart::app("Dock"));
    advance(1s);
    EXPECT_FALSE(restart.done());
    sim::launchApp({"com.apple.dock", "Dock", platform::ActivationPolicy::accessory});
    advance(100ms);
    EXPECT_TRUE(restart.done());
}

class HotCornersTest : public testing::TumblersTest {
protected:
    static QVariant dock(const QString& key) { return Prefs::get(key, "com.apple.dock"); }
    static void setDock(const QString& key, const QVariant& value) { Prefs::set(key, value, "com.apple.dock"); }

    // Runs the task through its Dock restart.
    template <class T>
    auto finish(QCoro::Task<T>&& task)
    {
        auto running = startClocked(std::move(task));
        // A restart gives up after 4 s at the latest, so 5 s is enough even if the Dock does not
        // come back. The result may be read only once the task is done.
        advance(5s);
        EXPECT_TRUE(running.done());
        return running.result();
    }
};

TEST_F(HotCornersTest, PausingSavesTheCornersClearsThemAndRestartsTheDock)
{
    setDock("wvous-tl-corner", qint64(5));
    setDock("wvous-tr-corner", "7");     // no integer: saved as unset
    setDock("wvous-tr-modifier", 1.0);   // a real is no integer either
    setDock("wvous-br-corner", qint64(13));
    setDock("wvous-br-modifier", qint64(1048576));
    const qint32 dockBefore = restartPidOf("com.apple.dock");

    const QStringList saved = finish(HotCorners::pause());

    // Each record reads corner=action:modifier, always in the order tl, tr, bl, br. A value that
    // is missing or no integer is written as "unset": tl has an action of 5 but no modifier, which
    // gives "tl=5:unset".
    EXPECT_EQ(saved, (QStringList{"tl=5:unset", "tr=unset:unset", "bl=unset:unset", "br=13:1048576"}));
    // All four corners are overwritten with action 1 and modifier 0, including those that had no
    // value before.
    for (const QString corner : {"tl", "tr", "bl", "br"}) {
        EXPECT_EQ(dock("wvous-" + corner + "-corner"), QVariant(qint64(1))) << qPrintable(corner);
        EXPECT_EQ(dock("wvous-" + corner + "-modifier"), QVariant(qint64(0))) << qPrintable(corner);
    }
    EXPECT_NE(restartPidOf("com.apple.dock"), dockBefore);
}

TEST_F(HotCornersTest, PausingAndRestoringPutsEveryCornerBackAsItWas)
{
    setDock("wvous-bl-corner", qint64(-3));
    setDock("wvous-bl-modifier", qint64(0));
    const QStringList saved = finish(HotCorners::pause());
    EXPECT_EQ(saved, (QStringList{"tl=unset:unset", "tr=unset:unset", "bl=-3:0", "br=unset:unset"}));
    finish(HotCorners::restore(saved));
    EXPECT_EQ(Prefs::get("wvous-bl-corner", "com.apple.dock"), QVariant(qint64(-3)));
    EXPECT_EQ(Prefs::get("wvous-bl-modifier", "com.apple.dock"), QVariant(qint64(0)));
    // Only the two bottom-left keys existed before the pause. The other six, which pause() had
    // written, must be removed again rather than stay at 1 and 0.
    EXPECT_EQ(platform::preferences::keys("com.apple.dock").filter("wvous-").size(), 2);
}

TEST_F(HotCornersTest, RestoringWritesWhatEachRecordSays)
{
    // No record contains 42, so a key that still holds it was not written. A null variant, in
    // contrast, means the key must be gone.
    const QVariant untouched = qint64(42);
    const QVariant removed;
    // A known corner has both of its keys decided by the record: each integer is written, and a
    // part that is missing or no integer removes its key. For "br=99999999999999999999:1" the
    // action does not fit in 64 bits and is removed, while the modifier 1 is still written. A
    // record with an unknown corner, or with nothing after the corner, changes no key.
    const struct {
        const char* record;
        QVariant action;   // of the corner the record names (the bottom-right one unless it says otherwise)
        QVariant modifier;
        const char* corner;
    } cases[] = {
        {"br=5:0", qint64(5), qint64(0), "br"},
        {"br=5", qint64(5), removed, "br"},
        {"br=unset:unset", removed, removed, "br"},
        {"br=unset:4", removed, qint64(4), "br"},
        {"br=+3:-0", qint64(3), qint64(0), "br"},
        {"br=::4", qint64(4), removed, "br"},           // empty pieces are dropped
        {"br=5:0:9", qint64(5), qint64(0), "br"},        // extra pieces are ignored
        {"br==5:2", removed, qint64(2), "br"},           // "=5" is no integer
        {"br=5:abc", qint64(5), removed, "br"},
        {"br= 5:1", removed, qint64(1), "br"},           // blanks are not part of an integer
        {"br=99999999999999999999:1", removed, qint64(1), "br"},
        {"tl=2:0", qint64(2), qint64(0), "tl"},
        {"xx=5:0", untouched, untouched, "br"},
        {"tl", untouched, untouched, "tl"},
        {"tl=", untouched, untouched, "tl"},
        {"=5:0", untouched, untouched, "br"},
        {"BR=5:0", untouched, untouched, "br"},
        {"", untouched, untouched, "br"},
    };
    for (const auto& c : cases) {
        // Earlier records leave their changes behind, so all eight keys are reset before each one.
        for (const QString corner : {"tl", "tr", "bl", "br"}) {
            setDock("wvous-" + corner + "-corner", untouched);
            setDock("wvous-" + corner + "-modifier", untouched);
        }
        finish(HotCorners::restore({c.record}));
        const QString corner = c.corner;
        EXPECT_EQ(dock("wvous-" + corner + "-corner"), c.action) << c.record;
        EXPECT_EQ(dock("wvous-" + corner + "-modifier"), c.modifier) << c.record;
        // A record may touch only the corner it names.
        for (const QString other : {"tl", "tr", "bl", "br"}) {
            if (other == corner)
                continue;
            EXPECT_EQ(dock("wvous-" + other + "-corner"), untouched) << c.record << " touched " << qPrintable(other);
        }
    }
}

TEST_F(HotCornersTest, RestoringRestartsTheDockEvenWithoutAUsableRecord)
{
    const qint32 before = restartPidOf("com.apple.dock");
    // First a record without a known corner, then no records at all. Both times the Dock must get
    // a new process although no corner was written.
    finish(HotCorners::restore({"xx=1:1"}));
    EXPECT_NE(restartPidOf("com.apple.dock"), before);
    const qint32 again = restartPidOf("com.apple.dock");
    finish(HotCorners::restore({}));
    EXPECT_NE(restartPidOf("com.apple.dock"), again);
}

} // namespace
} // namespace tumblers
