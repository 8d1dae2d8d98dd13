/*
 * Drives the settings window through its one entry point and checks the window, the section shown
 * and the notifications sent. The fixture counts section posts and collects edit requests, so a
 * test can tell a window built on a section from one told to switch. Edit requests go out after a
 * delay, and a request made while a sheet is up is held until the sheet ends; the tests therefore
 * step the clock and drain events between checks.
 */
#include "kit/fixture.h"

#include "platform/apps/application.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/kit/sheet.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QDialog>
#include <QVariantAnimation>
#include <QWidget>

namespace tumblers {
namespace {

using testing::TumblersTest;

class SettingsOpenerTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        NotificationCenter::defaultCenter().observe(NotificationName::showSettingsSection, &context,
                                                    [this](const Notification&) { ++sectionPosts; });
        NotificationCenter::defaultCenter().observe(NotificationName::editMode, &context,
                                                    [this](const Notification& note) { edits.append(note); });
    }

    QObject context;
    int sectionPosts = 0;
    QList<Notification> edits;
};

TEST_F(SettingsOpenerTest, TheFirstOpeningShowsTheGeneralPaneUnderItsTitle)
{
    SettingsOpener::open(std::nullopt);
    QWidget* window = SettingsOpener::window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::general);
    EXPECT_EQ(window->windowTitle(), "General");
    EXPECT_EQ(SettingsOpener::view()->history(), QList<SettingsSection>{SettingsSection::general});
    EXPECT_EQ(sectionPosts, 0);
    // Only the height can change.
    EXPECT_EQ(window->minimumSize(), QSize(900, 560));
    // Minimum and maximum share the width 900, which fixes it, while the height may run from 560
    // to 2000.
    EXPECT_EQ(window->maximumSize(), QSize(900, 2000));
    EXPECT_EQ(platform::Application::activations(), 1);
}

TEST_F(SettingsOpenerTest, OpeningAgainOnASectionSwitchesThePaneAndTheTitle)
{
    SettingsOpener::open(SettingsSection::modes);
    QWidget* window = SettingsOpener::window();
    EXPECT_EQ(window->windowTitle(), "Modes");

    SettingsOpener::open(SettingsSection::menuBar);
    EXPECT_EQ(SettingsOpener::window(), window);
    // Two openings have named a section but one post is counted: the first built the window
    // directly on Modes.
    EXPECT_EQ(sectionPosts, 1);
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::menuBar);
    EXPECT_EQ(window->windowTitle(), "Menu Bar");

    // Without a section the pane in view stays and nothing is posted.
    SettingsOpener::open(std::nullopt);
    EXPECT_EQ(sectionPosts, 1);
    EXPECT_EQ(window->windowTitle(), "Menu Bar");

    window->close();
    SettingsOpener::open(std::nullopt);
    EXPECT_EQ(SettingsOpener::window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SettingsOpenerTest, TheWindowsHeightIsKeptForTheNextRun)
{
    SettingsOpener::open(std::nullopt);
    SettingsOpener::window()->resize(900, 740);
    EXPECT_EQ(SettingsOpener::window()->height(), 740);
    Shared::resetAll(); // the next run
    // The same home is set again after the reset, so that the next opening finds the height the
    // first run kept.
    platform::sim::setHome(home());
    SettingsOpener::open(std::nullopt);
    EXPECT_EQ(SettingsOpener::window()->size(), QSize(900, 740));
}

TEST_F(SettingsOpenerTest, ThePanelClosesAndAnEditRequestFollowsAMomentLater)
{
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    controller.open();
    ASSERT_TRUE(controller.panel()->isVisible());
    const QUuid mode = QUuid::createUuid();
    SettingsOpener::open(SettingsSection::modes, true, mode);
    // The panel may still be on screen while it closes; having no monitors left is the sign that
    // closing has begun.
    EXPECT_EQ(controller.panel()->monitorCount(), 0); // closing
    EXPECT_TRUE(edits.isEmpty());
    // 149 ms and then 1 ms pin the delay to exactly 150 ms.
    advance(149ms);
    EXPECT_TRUE(edits.isEmpty());
    advance(1ms);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first().object.value<QUuid>(), mode);
    EXPECT_EQ(edits.first().userInfo.value("new"), QVariant(true));

    // The request opened the mode editor's sheet: the next request waits for it to end.
    drain();
    QDialog* editor = sheetOver(SettingsOpener::window());
    ASSERT_NE(editor, nullptr);
    SettingsOpener::open(SettingsSection::about, false, std::nullopt);
    // The full delay passes with the editor up, and neither the edit request nor the change of
    // section gets through.
    advance(150ms);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::modes);
    editor->reject();
    drain();
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::about);
    // The held request switches the section once the sheet has ended, and its edit request gets a
    // delay of its own.
    advance(150ms);
    ASSERT_EQ(edits.size(), 2);
    // A request without a mode is still posted, with an invalid object and "new" set to false.
    EXPECT_FALSE(edits.last().object.isValid());
    EXPECT_EQ(edits.last().userInfo.value("new"), QVariant(false));
}

} // namespace
} // namespace tumblers
