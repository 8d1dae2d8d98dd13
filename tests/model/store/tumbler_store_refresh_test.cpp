/*
 * Runs the store's refresh against fake command-line tools and preset preferences, then checks the
 * states, availability and choices it leaves behind. The fixture starts a task under the manual
 * clock, waits for it and rethrows its error, so an error the store is meant to keep for itself
 * would fail the test if it escaped. Tests often refresh more than once, since several rules
 * concern what changes, or must not change, between two readings.
 */
#include "model/catalog/custom_switches.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "kit/clocked_task.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

namespace tumblers {
namespace {

class RefreshTest : public testing::TumblersTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }

    // Rethrows the task's error, so a test passes through here only if the task ended without one.
    void run(QCoro::Task<> task)
    {
        auto watched = testing::startClocked(std::move(task));
        finish(watched);
        watched.result();
    }

    // Takes the task by reference, so a test can start one, do other work while it is pending and
    // wait for it later.
    void finish(const testing::ClockedTask<void>& watched)
    {
        // Tools run as real processes: the clock moves only while none runs.
        ASSERT_TRUE(advanceUntil([&] { return watched.done(); }, 100));
    }
};

TEST_F(RefreshTest, LowPowerBecomesAvailableOnceARefreshFindsItsSetting)
{
    EXPECT_FALSE(store().isAvailable(TumblerID::lowPower)); // not probed yet: cached as unavailable
    testing::FakeTool pmset("/usr/bin/pmset");
    pmset.prints("Capabilities for AC Power:\n lowpowermode\n");
    EXPECT_FALSE(store().isAvailable(TumblerID::lowPower)); // from the cache
    // The stamp tells observers that availability changed: it grows by one when a refresh finds a
    // difference and stays put when it finds none.
    const int stamp = store().availabilityStamp();
    run(store().refresh());
    EXPECT_TRUE(store().isAvailable(TumblerID::lowPower));
    EXPECT_EQ(store().availabilityStamp(), stamp + 1);
    run(store().refresh());
    EXPECT_EQ(store().availabilityStamp(), stamp + 1); // nothing changed
}

TEST_F(RefreshTest, TumblersThatNeedSettingUp)
{
    EXPECT_TRUE(store().needsSetup(TumblerID::doNotDisturb));
    // One shortcut isn't enough, as turning on and turning off each need their own.
    store().setFocusShortcuts({"Tumblers Focus On"});
    EXPECT_TRUE(store().needsSetup(TumblerID::doNotDisturb));
    store().setFocusShortcuts({"Tumblers Focus On", "Tumblers Focus Off"});
    EXPECT_FALSE(store().needsSetup(TumblerID::doNotDisturb));

    store().setMenuBarMethod(MenuBarMethod::cover);
    EXPECT_FALSE(store().needsSetup(TumblerID::menuBar));
    store().setMenuBarMethod(MenuBarMethod::icons);
    // This fixture doesn't install menu-bar hiding, so the icons method still needs setting up
    // while the cover method is ready.
    EXPECT_TRUE(store().needsSetup(TumblerID::menuBar));

    // A fresh random id belongs to no custom switch.
    EXPECT_TRUE(store().needsSetup(TumblerID::custom(QUuid::createUuid())));
    EXPECT_TRUE(store().needsSetup(TumblerID::runShortcut));
    store().setShortcutName(QString("Morning"));
    EXPECT_FALSE(store().needsSetup(TumblerID::runShortcut));
    EXPECT_TRUE(store().needsSetup(TumblerID::lowPower)); // the helper is not installed
    EXPECT_TRUE(store().needsSetup(TumblerID::flushDNS));
    EXPECT_FALSE(store().needsSetup(TumblerID::darkMode));
}

TEST_F(RefreshTest, ARefreshReadsEveryTumblerButTheBusyOnes)
{
    Prefs::set("AppleInterfaceStyle", "Dark", Prefs::global);
    Prefs::set("orientation", "left", "com.apple.dock");
    // A state set by hand beforehand; the size check at the end would notice an entry the refresh
    // left out or added.
    store().setStates({{TumblerID::restartDock, true}});
    // Started but not awaited: after drain the change has begun and is still waiting, which keeps
    // the tumbler busy during the refresh.
    auto busy = testing::startClocked(store().set(TumblerID::hiddenFiles, true));
    drain();
    ASSERT_TRUE(store().busy().contains(TumblerID::hiddenFiles));
    // State and preference are made to disagree on purpose. If the refresh read the busy tumbler,
    // it would find false and overwrite the true kept here.
    store().setStates({{TumblerID::hiddenFiles, true}});
    Prefs::set("AppleShowAllFiles", false, "com.apple.finder");

    run(store().refresh());
    EXPECT_TRUE(store().states().value(TumblerID::darkMode));
    EXPECT_TRUE(store().states().value(TumblerID::hiddenFiles)); // busy: kept
    EXPECT_EQ(store().dockEdge(), DockPrefs::Edge::left);
    EXPECT_EQ(store().shownOrder(), store().smartOrder());
    // One entry for each known tumbler, including the busy one.
    EXPECT_EQ(store().states().size(), TumblerID::allCases().size());
    finish(busy); // the Finder restart it waits for ends before the store goes
}

TEST_F(RefreshTest, UserDefinedStatesComeFromTheirStateCommands)
{
    testing::FakeTool shell("/bin/fake-shell");
    // The second argument is the command text: "test on" contains "on" and exits with 0, "test
    // off" doesn't and exits with 1. The exit status is the state.
    shell.runs("case \"$2\" in *on*) exit 0;; *) exit 1;; esac");
    qputenv("SHELL", shell.hostPath().toUtf8());
    CustomSwitch on, off, noState;
    // Goes through pointers so that the three switches themselves are filled in, not copies.
    for (CustomSwitch* item : {&on, &off, &noState}) {
        item->name = "x";
        item->on = "true";
        item->off = "true";
    }
    on.state = "test on";
    off.state = "test off";
    CustomSwitches::shared().setSwitches({on, off, noState});
    run(store().refresh());
    EXPECT_TRUE(store().states().value(TumblerID::custom(on.id)));
    EXPECT_FALSE(store().states().value(TumblerID::custom(off.id)));
    // The switch without a state command costs no process.
    EXPECT_EQ(shell.calls().size(), 2);
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("SHELL");
}

// A listing that failed says nothing about the chosen shortcut; one that worked and lacks it clears it.
TEST_F(RefreshTest, TheChosenShortcutIsForgottenOnlyByAListingThatWorked)
{
    store().setShortcutName(QString("Morning"));
    run(store().refresh()); // no shortcuts tool on this Mac
    EXPECT_EQ(store().shortcutName(), QString("Morning"));

    testing::FakeTool tool("/usr/bin/shortcuts");
    // The tool exists but fails, so its empty list must not be taken for "no shortcuts".
    tool.printsError("The operation couldn't be completed.").exits(1);
    run(store().refresh());
    EXPECT_EQ(store().shortcutName(), QString("Morning"));

    tool.printsError("").exits(0).prints("Evening\n");
    // A listing that succeeded without "Morning" is proof that it is gone, so the choice is
    // cleared.
    run(store().refresh());
    EXPECT_EQ(store().shortcuts(), QStringList{"Evening"});
    EXPECT_EQ(store().shortcutName(), std::nullopt);
}

// The report may write the chosen pair's address in lower case with dashes.
TEST_F(RefreshTest, TheChosenHeadphonesAreFoundInTheReportInAnyAddressForm)
{
    const QByteArray other = R"({"Other": {"device_minorType": "Headphones", "device_address": "11-22-33-44-55-66"}})";
    const QByteArray kite = R"({"Kite Buds": {"device_minorType": "Headphones", "device_address": "aa-bb-cc-dd-ee-01"}})";
    // Builds the report with the chosen pair in either the connected or the unconnected list. The
    // other headphones are connected both times, so a match on "some headphones are connected"
    // would give the wrong answer.
    const auto report = [&](bool kiteConnected) {
        return R"({"SPBluetoothDataType": [{"device_connected": [)" + other + (kiteConnected ? ", " + kite : "") +
               R"(], "device_not_connected": [)" + (kiteConnected ? "" : kite) + "]}]}";
    };
    testing::FakeTool profiler("/usr/sbin/system_profiler");
    profiler.prints(report(false));
    store().setAirPodsDevice(QString("AA:BB:CC:DD:EE:01"));
    run(store().refresh());
    // The stored address keeps its own spelling; only the comparison ignores case and separators.
    EXPECT_EQ(store().airPodsDevice(), QString("AA:BB:CC:DD:EE:01"));
    EXPECT_FALSE(store().states().value(TumblerID::airPods));

    profiler.prints(report(true));
    run(store().refresh());
    EXPECT_EQ(store().airPodsDevice(), QString("AA:BB:CC:DD:EE:01"));
    EXPECT_TRUE(store().states().value(TumblerID::airPods));
}

TEST_F(RefreshTest, ChoosingTheDockEdgeKeepsItsErrorAndReadsTheEdgeBack)
{
    Prefs::set("orientation", "right", "com.apple.dock");
    testing::FakeTool osascript("/usr/bin/osascript");
    // The store shows only the message: the leading "execution error: " and the trailing number in
    // brackets are cut off.
    osascript.printsError("execution error: System Events got an error: Connection is invalid. (-609)").exits(1);
    // The task ends normally although the tool failed, because choose keeps the error under the
    // tumbler instead of throwing it.
    run(store().choose(DockPrefs::Edge::left));
    EXPECT_EQ(store().errors().value(TumblerID::dockPosition).errorDescription(),
              QString("System Events got an error: Connection is invalid."));
    // The edge is read back from the preferences, so the failed choice of left doesn't show.
    EXPECT_EQ(store().dockEdge(), DockPrefs::Edge::right);
    EXPECT_FALSE(store().busy().contains(TumblerID::dockPosition));

    osascript.printsError("").exits(0).runs(QString("printf '' ; true"));
    // The fake tool changes nothing, so the preference is set by hand to what the Dock would have
    // stored.
    Prefs::set("orientation", "left", "com.apple.dock");
    run(store().choose(DockPrefs::Edge::left));
    // A choice that worked clears the error of the one before.
    EXPECT_FALSE(store().errors().contains(TumblerID::dockPosition));
    EXPECT_EQ(osascript.lastCall(),
              (QStringList{"-e", "tell application \"System Events\" to set screen edge of dock preferences to left"}));
    EXPECT_EQ(store().dockEdge(), DockPrefs::Edge::left);
}

} // namespace
} // namespace tumblers
