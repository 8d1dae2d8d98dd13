/*
 * Checks when a build counts as able to update, and who presents a found version: the app, through
 * availableVersion, or the updater, in its own window. The tests put a version into a local feed,
 * choose which app is in front and run the background check. With another app in front the find is
 * left to the app and the window stays closed; with this app in front the window is shown. The
 * updater is shared, so the tests dismiss its session when they are done with a find.
 */
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "kit/update_archives.h"

#include "model/app/updater.h"
#include "platform/apps/application.h"
#include "platform/apps/workspace.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

namespace tumblers {
namespace {

using platform::UpdateStep;

class UpdaterConfigurationTest : public testing::TumblersTest {};

TEST_F(UpdaterConfigurationTest, ABuildNeedsAFeedAddressAndAKey)
{
    // A missing string and an empty one are separate rows, and both leave the build unconfigured.
    // Text that is present but no full address, such as the bare word, is refused too, while a
    // file address is accepted like an https one.
    const struct {
        const char* name;
        std::optional<QString> feed;
        std::optional<QString> key;
        bool configured;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, false},
        {"no feed", std::nullopt, "a2V5", false},
        {"an empty feed", "", "a2V5", false},
        {"a feed that is no address", "not a url", "a2V5", false},
        {"a bare word", "feed", "a2V5", false},
        {"no key", "https://updates.example.com/feed.json", std::nullopt, false},
        {"an empty key", "https://updates.example.com/feed.json", "", false},
        {"https", "https://updates.example.com/feed.json", "a2V5", true},
        {"a local file", "file:///srv/updates/feed.json", "a2V5", true},
    };
    for (const auto& c : cases) {
        // Both strings are set for each row, also when the row holds nothing, so a value from the
        // row before cannot decide the result.
        platform::sim::setInfoString(platform::updateFeedURLKey, c.feed);
        platform::sim::setInfoString(platform::updatePublicKeyKey, c.key);
        EXPECT_EQ(Updater::isConfigured(), c.configured) << c.name;
    }
}

class UpdaterTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        feed.install();
        // Runs the tests with no update windows installed. The ones that were there are handed
        // back by install() and owned by the fixture until TearDown.
        previous = platform::UpdateWindows::install(nullptr);
    }

    void TearDown() override
    {
        // The earlier windows go back before the base fixture is taken down, and ownership moves
        // with them.
        platform::UpdateWindows::install(std::move(previous));
        TumblersTest::TearDown();
    }

    // A feed offering `version` (its archive is never fetched here).
    void offer(const QString& version) { feed.publish(testing::tarArchive({{"Tumblers", "new"}}), version); }

    // The day's check, found while the user works in another app.
    void scheduledCheck() { testing::runTask(Updater::shared().controller().checkInBackground()); }

    testing::LocalUpdateFeed feed;
    std::unique_ptr<platform::UpdateWindows> previous;
};

TEST_F(UpdaterTest, AFindLeftToTheAppIsAnnouncedUntilTheUpdaterShowsItOrTheSessionEnds)
{
    Updater& updater = Updater::shared();
    QSignalSpy changes(&updater, &Updater::availableVersionChanged);

    // Each entry is another way for an announcement to end. The loop below brings the updater to
    // the same announced state before it runs one.
    const struct {
        const char* name;
        std::function<void()> then;
    } ends[] = {
        // The install item runs the user's check: the updater shows the update and the user attends.
        {"the user's check", [&] {
             updater.checkForUpdates();
             drain();
             EXPECT_EQ(updater.controller().content().step, UpdateStep::available);
             EXPECT_TRUE(updater.controller().isWindowShown());
         }},
        // The next day's check finds the feed withdrawn: the session ends.
        {"the session's end", [&] {
             offer(QStringLiteral("0.9"));
             scheduledCheck();
         }},
        // The next day's check comes while the app is in front: the updater shows the update itself.
        {"a find in front", [&] {
             platform::sim::activateApp(platform::Workspace::shared().currentApp().pid);
             scheduledCheck();
             EXPECT_TRUE(updater.controller().isWindowShown());
         }},
    };
    for (const auto& end : ends) {
        // Puts Finder in front, so the check happens behind another app. The third ending leaves
        // this app in front, so this has to be done again on each round.
        platform::sim::activateApp(platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid);
        offer(QStringLiteral("1.1"));
        // The round before left two signals in the spy, and the counts below start from zero.
        changes.clear();
        scheduledCheck();
        EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.1")) << end.name;
        EXPECT_FALSE(updater.controller().isWindowShown()) << end.name;
        scheduledCheck();
        EXPECT_EQ(changes.size(), 1) << end.name << ": the same find again changes nothing";

        end.then();
        EXPECT_EQ(updater.availableVersion(), std::nullopt) << end.name;
        // One signal for the find and one for its end; the repeated find in between added none.
        EXPECT_EQ(changes.size(), 2) << end.name;
        // Closes a session that the ending left open, so the next round can find 1.1 afresh. The
        // version is already gone by now, hence no third signal.
        updater.controller().dismiss();
        EXPECT_EQ(changes.size(), 2) << end.name;
    }
}

// A window of the app that had the focus and has closed leaves the app behind the Mac's active app: a
// find is left to the app to announce, not shown.
TEST_F(UpdaterTest, AFindAfterTheAppsFocusedWindowClosedIsLeftToTheApp)
{
    {
        QWindow window;
        window.show();
        window.requestActivate();
        drain();
        // Without real focus first, the test would say nothing about a focused window that closes.
        ASSERT_EQ(QGuiApplication::focusWindow(), &window);
    }
    drain();
    platform::sim::activateApp(platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid);
    offer(QStringLiteral("1.1"));
    scheduledCheck();
    Updater& updater = Updater::shared();
    EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.1"));
    EXPECT_FALSE(updater.controller().isWindowShown());
    updater.controller().dismiss();
}

TEST_F(UpdaterTest, TheUsersCheckClosesThePanelAndComesForwardOnlyWhenConfigured)
{
    int panelCloses = 0;
    // The hook is static and captures a local by reference, so it is cleared at the end of the
    // test, before the counter goes out of scope.
    Updater::closePanel = [&] { ++panelCloses; };
    Updater& updater = Updater::shared();

    // Without a feed address the user's check stops before any effect: no panel closed, no
    // activation, and the step still idle.
    platform::sim::setInfoString(platform::updateFeedURLKey, std::nullopt);
    updater.checkForUpdates();
    EXPECT_EQ(panelCloses, 0);
    EXPECT_EQ(platform::Application::activations(), 0);
    EXPECT_EQ(updater.controller().content().step, UpdateStep::idle);

    feed.install();
    updater.checkForUpdates();
    EXPECT_EQ(panelCloses, 1);
    EXPECT_EQ(platform::Application::activations(), 1);
    // Read without draining the event loop, so this is the step right after the call, before the
    // feed has been handled.
    EXPECT_EQ(updater.controller().content().step, UpdateStep::checking);
    Updater::closePanel = nullptr;
}

} // namespace
} // namespace tumblers
