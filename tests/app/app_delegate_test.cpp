#include "kit/fixture.h"

#include "app/app_delegate.h"

namespace tumblers {
namespace {

using testing::TumblersTest;

// Every step of start-up and shut-down records its name.
class AppDelegateTest : public TumblersTest {
protected:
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
            modesRunning = false;
            co_return;
        };
        return steps;
    }

    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::Application::setQuitAction([this] { calls.append("quit"); });
    }

    QStringList calls;
    bool soundsStopped = false;
    bool modesRunning = false;
    bool updaterConfigured = false;
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndWarmsUpAfterAPause)
{
    updaterConfigured = true;
    AppDelegate delegate(recording());
    delegate.applicationDidFinishLaunching();
    const QStringList synchronous{"stopBackgroundSounds", "applyAppearance", "startStatusItem",
                                  "startHotkeys",         "startUpdater",    "startKeptApps"};
    EXPECT_EQ(calls, synchronous);
    drain();
    EXPECT_EQ(calls, synchronous + QStringList({"recoverModes", "resumeMenuBar", "watchSharing", "startRules"}));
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
    delegate.openURLs({});
    delegate.openURLs({QUrl("tumblers://palette"), QUrl("tumblers://dark-mode/on")});
    EXPECT_EQ(calls, (QStringList{"openPanel", "tumblers://palette", "tumblers://dark-mode/on"}));
}

TEST_F(AppDelegateTest, QuitIsImmediateWithNothingToPutBack)
{
    AppDelegate delegate(recording());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "quit"}));
}

TEST_F(AppDelegateTest, QuitWaitsForRunningModesWithoutAPause)
{
    modesRunning = true;
    AppDelegate delegate(recording());
    EXPECT_EQ(delegate.applicationShouldTerminate(), platform::Application::TerminateReply::later);
    platform::Application::setTerminationHandler([&] { return platform::Application::TerminateReply::later; });
    platform::Application::terminate();
    drain();
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "stopAllModes", "quit"}));
}

TEST_F(AppDelegateTest, QuitPausesAfterStoppingSounds)
{
    soundsStopped = true;
    AppDelegate delegate(recording());
    platform::Application::setTerminationHandler([&] { return delegate.applicationShouldTerminate(); });
    platform::Application::terminate();
    drain();
    EXPECT_EQ(calls, QStringList{"stopBackgroundSounds"});
    advance(399ms);
    EXPECT_FALSE(calls.contains("quit"));
    advance(1ms);
    EXPECT_EQ(calls, (QStringList{"stopBackgroundSounds", "quit"}));
    EXPECT_FALSE(platform::Application::isTerminating());
}

} // namespace
} // namespace tumblers
