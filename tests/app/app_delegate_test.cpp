/*
 * Checks the order and timing of the app delegate's launch and quit. Most tests give it steps that
 * only append their names to one list, and the quit action appends to the same list, so a single
 * comparison shows what ran and in which order. Flags on the fixture decide what the steps answer,
 * such as whether modes are running. Time is moved by hand: drain lets pending work run, and
 * advance steps the clock up to and then across each limit. Two tests use the delegate's real
 * steps instead.
 */
#include "kit/fixture.h"

#include "app/app_delegate.h"
#include "kit/clocked_task.h"
#include "model/onboarding/tour.h"
#include "model/onboarding/welcome_keys.h"
#include "model/onboarding/welcome_step.h"
#include "model/store/tumbler_store.h"
#include "system/preferences/dock_prefs.h"
#include "views/onboarding/welcome_opener.h"
#include "views/onboarding/welcome_view.h"

namespace tumblers {
namespace {

using testing::TumblersTest;

// Every step of start-up and shut-down records its name.
class AppDelegateTest : public TumblersTest {
protected:
    // The steps capture the fixture and read its flags when they are called, not when this runs.
    // The two steps for a tour left by an earlier run are not set here; the test that needs them
    // adds them.
    AppDelegate::Steps recording()
    {
        AppDelegate::Steps steps;
        auto note = [this](const char* name) { return [this, name] { calls.append(name); }; };
        steps.stopBackgroundSounds = [this] { calls.append("stopBackgroundSounds"); return soundsStopped; };
        steps.applyAppearance = note("applyAppearance");
        steps.startStatusItem = note("startStatusItem");
        steps.startHotkeys = note("startHotkeys");
        steps.updaterConfigured = [this] { return updaterConfigured; };
        steps.startUpdater = note("startUpdater");
        steps.startKeptApps = note("startKeptApps");
        steps.recoverModes = [this]() -> QCoro::Task<> { calls.append("recoverModes"); co_return; };
        steps.resumeMenuBar = [this]() -> QCoro::Task<> { calls.append("resumeMenuBar"); co_return; };
        steps.watchSharing = note("watchSharing");
        steps.startRules = note("startRules");
        steps.warmUp = note("warmUp");
        steps.openPanel = note("openPanel");
        steps.handleLink = [this](const QUrl& url) { calls.append(url.toString()); };
        steps.modesRunning = [this] { return modesRunning; };
        steps.stopAllModes = [this]() -> QCoro::Task<> {
            calls.append("stopAllModes");
            // Cleared so that a later question finds nothing running, as after a real stop. Tests
            // that replace this step leave the flag set.
            modesRunning = false;
            co_return;
        };
        steps.welcomeNewUser = note("welcomeNewUser");
        steps.tourNoted = [this] { return tourNoted; };
        steps.putBackTour = [this]() -> QCoro::Task<> {
            calls.append("putBackTour");
            co_return;
        };
        return steps;
    }

    // The quit action is set after the base set-up and records a name, so a test can count quits
    // and see where they fall among the steps.
    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::Application::setQuitAction([this] { calls.append("quit"); });
    }

    QStringList calls;
    // What the step for stopping sounds returns. True stands for sounds that were playing, and the
    // quit then pauses before it goes through.
    bool soundsStopped = false;
    bool modesRunning = false;
    bool updaterConfigured = false;
    bool tourNoted = false;
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndWarmsUpAfterAPause)
{
    updaterConfigured = true;
    AppDelegate delegate(recording());
    delegate.applicationDidFinishLaunching();
    // These must have run by the time the launch call returns, before any pending work gets a
    // turn. The welcome belongs here only because no tour was left to put back.
    const QStringList synchronous{"stopBackgroundSounds", "applyAppearance", "startStatusItem", "startHotkeys",
                                  "startUpdater",         "startKeptApps",   "welcomeNewUser"};
    EXPECT_EQ(calls, synchronous);
    drain();
    EXPECT_EQ(calls, synchronous + QStringList({"recoverModes", "resumeMenuBar", "watchSharing", "startRules"}));
    // Warming up is due 1200 ms after the launch: at 1199 it must not have run, and one more
    // millisecond brings it.
    advance(1199ms);
    EXPECT_FALSE(calls.contains("warmUp"));
    advance(1ms);
    EXPECT_EQ(calls.last(), "warmUp");
}

TEST_F(AppDelegateTest, AnUnconfiguredUpdaterIsNotStarted)
{
    AppDelegate delegate(recording());
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(calls.contains("startUpdater"));
}

TEST_F(AppDelegateTest, ReopenOpensThePanelAndLinksAreHandedOnInOrder)
{
    AppDelegate delegate(recording());
    EXPECT_FALSE(delegate.applicationShouldHandleReopen());
    // An empty list of links is accepted and records nothing, as the full comparison below shows.
    delegate.openURLs({});
    delegate.openURLs({QUrl("tumblers://palette"), QUrl("tumblers://dark-mode/on")});
    EXPECT_EQ(calls, (QStringList{"openPanel", "tumblers://palette", "tumblers://dark-mode/on"}));
}

TEST_F(AppDelegateTest, QuitIsImmediateWithNothingToPutBack)
{
    AppDelegate delegate(recording());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    // Compared without draining first: with no sounds, tour or modes to undo, the quit happens
    // inside terminate() itself.
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "quit"}));
}

TEST_F(AppDelegateTest, QuitWaitsForRunningModesWithoutAPause)
{
    modesRunning = true;
    AppDelegate delegate(recording());
    // The delegate is asked directly to see its reply, and that already starts the put-backs. The
    // handler set next only answers later, so the delegate is not asked twice and the sounds step
    // appears once.
    EXPECT_EQ(delegate.applicationShouldTerminate(), platform::Application::TerminateReply::later);
    platform::Application::setTerminationHandler([&] { return platform::Application::TerminateReply::later; });
    platform::Application::terminate();
    // Draining is enough and the clock is not moved, so a quit that stopped no sounds adds no
    // delay of its own.
    drain();
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "stopAllModes", "quit"}));
}

TEST_F(AppDelegateTest, QuitPutsTheTourBackBeforeStoppingModes)
{
    tourNoted = true;
    modesRunning = true;
    AppDelegate delegate(recording());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    drain();
    // With both a tour and modes to undo, the tour's changes go back first and the quit comes
    // after both.
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "putBackTour", "stopAllModes", "quit"}));
}

TEST_F(AppDelegateTest, ANewUserIsWelcomedUntilTheWelcomePageWasSeen)
{
    // Takes the real welcome step, which depends on a stored key. The first call opens the window
    // and sets the key; the second, after closing, must open nothing.
    const auto welcome = AppDelegate::standardSteps().welcomeNewUser;
    welcome();
    ASSERT_TRUE(WelcomeOpener::window());
    EXPECT_EQ(WelcomeOpener::view()->step(), WelcomeStep::of(WelcomeStep::Kind::meet));
    EXPECT_TRUE(WelcomeKeys::isSet(WelcomeKeys::met));
    WelcomeOpener::close();
    welcome();
    EXPECT_EQ(WelcomeOpener::window(), nullptr);
}

TEST_F(AppDelegateTest, QuittingMidTourPutsTheDockBack)
{
    AppDelegate delegate;
    auto begun = testing::startClocked(Tour::shared().begin());
    // Gives the tour at most 50 steps of 100 ms, 5 seconds of test time, so a tour that hangs
    // cannot keep the loop going.
    for (int i = 0; i < 50 && !begun.done(); ++i)
        advance(100ms);
    auto set = testing::startClocked(TumblerStore::shared().set(TumblerID::dock, true));
    for (int i = 0; i < 50 && !set.done(); ++i)
        advance(100ms);
    // The Dock must really have been changed during the tour, or the check at the end would pass
    // without anything having been put back.
    ASSERT_TRUE(DockPrefs::autohides());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    for (int i = 0; i < 50 && !calls.contains("quit"); ++i)
        advance(100ms);
    EXPECT_TRUE(calls.contains("quit"));
    EXPECT_FALSE(DockPrefs::autohides());
}

// A put-back that never ends holds the quit three seconds; then the app quits and leaves it to the
// journal. A later quit gets its own three seconds.
TEST_F(AppDelegateTest, QuitWaitsABoundedTimeForPutBacksThatHang)
{
    modesRunning = true;
    AppDelegate::Steps steps = recording();
    steps.stopAllModes = [this]() -> QCoro::Task<> {
        calls.append("stopAllModes");
        co_await Clock::sleep(std::chrono::hours(1)); // a tool that never ends
    };
    AppDelegate delegate(steps);
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    drain();
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "stopAllModes"}));
    // The limit is 3000 ms: nothing at 2999, the quit at the next millisecond, although the step
    // would sleep for an hour.
    advance(2999ms);
    EXPECT_FALSE(calls.contains("quit"));
    advance(1ms);
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "stopAllModes", "quit"}));
    EXPECT_FALSE(platform::Application::isTerminating());
}

// A quit whose put-backs end in time is not cut short by the wait of an earlier one.
TEST_F(AppDelegateTest, AnEarlierQuitsWaitEndsNoLaterQuit)
{
    modesRunning = true;
    AppDelegate::Steps steps = recording();
    // Declared before the delegate, so it outlives the steps that hold a reference to it.
    int stops = 0;
    steps.stopAllModes = [this, &stops]() -> QCoro::Task<> {
        calls.append("stopAllModes");
        // The first put-back takes 1 s, the second 2.5 s.
        co_await Clock::sleep(++stops == 1 ? 1000ms : 2500ms);
    };
    AppDelegate delegate(steps);
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    // The first quit starts at 0 and ends at 1000 ms. The second starts then and needs until 3500,
    // inside its own limit at 4000. The clock next stops at 3000, where the first limit would
    // fall, and the count must still be 1.
    advance(1000ms);
    EXPECT_EQ(calls.count("quit"), 1);
    platform::Application::terminate(); // say the quit was cancelled and asked for again
    advance(2000ms); // the first wait would end here
    EXPECT_EQ(calls.count("quit"), 1);
    advance(500ms);
    EXPECT_EQ(calls.count("quit"), 2);
}

// What a tour of an earlier run left changed goes back before the welcome window opens.
TEST_F(AppDelegateTest, ATourLeftMidWayIsPutBackBeforeTheWelcome)
{
    AppDelegate::Steps steps = recording();
    steps.tourLeftNoted = [] { return true; };
    steps.recoverTour = [this]() -> QCoro::Task<> {
        calls.append("recoverTour");
        co_await Clock::sleep(500ms);
        calls.append("tour put back");
    };
    AppDelegate delegate(steps);
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(calls.contains("welcomeNewUser"));
    drain();
    advance(500ms);
    const qsizetype back = calls.indexOf("tour put back");
    // Checked first because a missing entry gives -1, and the next line would then look at the
    // start of the list.
    ASSERT_GE(back, 0) << calls.join(", ").toStdString();
    EXPECT_EQ(calls.value(back + 1), "welcomeNewUser");
    // Also fails if the modes were never recovered, since the missing entry's -1 is not greater
    // than a valid index.
    EXPECT_LT(back, calls.indexOf("recoverModes"));
}

TEST_F(AppDelegateTest, QuitPausesAfterStoppingSounds)
{
    soundsStopped = true;
    AppDelegate delegate(recording());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    drain();
    // Draining alone must not finish the quit. The pause lasts 400 ms, so 399 leaves it waiting
    // and one more ends it.
    EXPECT_EQ(calls, QStringList{"stopBackgroundSounds"});
    advance(399ms);
    EXPECT_FALSE(calls.contains("quit"));
    advance(1ms);
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "quit"}));
    EXPECT_FALSE(platform::Application::isTerminating());
}

} // namespace
} // namespace tumblers
