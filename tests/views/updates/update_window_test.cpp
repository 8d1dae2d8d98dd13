/*
 * Drives the software update window through the controller behind it, against a feed in the test's
 * own hands. A test publishes an archive or leaves the feed without one, starts a check, then
 * compares the window's title, body, notes and buttons with the controller's step. The window
 * answers the check at once, while the feed's answer needs drain() first, so the order of checks
 * and drains matters. Buttons, Return, Escape and closing are tried as ways back into the
 * controller. The last test leaves the controller out and hands the window its content directly.
 */
#include "kit/fixture.h"
#include "kit/update_archives.h"

#include "platform/apps/application.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/updates/updater.h"
#include "views/editors/editor_kit.h"
#include "views/updates/update_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace tumblers {
namespace {

using platform::UpdateStep;
using platform::UpdaterController;

// Keeps the order of the buttons, so comparing with a list checks their order as well as their
// labels.
QStringList updateWindowTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList all;
    for (const QAbstractButton* button : buttons)
        all << button->text();
    return all;
}

class UpdateWindowTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        feed.install();
        // Installing nullptr hands back the windows in place until now. They are held here so that
        // TearDown can return them, and a later test doesn't inherit this one's.
        previous = platform::UpdateWindows::install(nullptr);
        installUpdateWindows();
        // Quitting only counts here; the real action would end the test run.
        platform::Application::setQuitAction([this] { ++quits; });
    }

    void TearDown() override
    {
        platform::UpdateWindows::install(std::move(previous));
        TumblersTest::TearDown();
    }

    void publish() { feed.publish(testing::tarArchive({{"Tumblers", "new app", '0', {}, 0755}})); }

    // Returns the first update window among the top-level widgets, or nullptr. Qt lists hidden
    // windows there too, so one that was closed but not deleted is still found.
    static UpdateWindow* window()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<UpdateWindow*>(widget))
                return found;
        return nullptr;
    }

    static void press(QWidget* to, Qt::Key pressed) { QTest::keyClick(to, pressed); }

    testing::LocalUpdateFeed feed;
    std::unique_ptr<platform::UpdateWindows> previous;
    int quits = 0;
};

TEST_F(UpdateWindowTest, TheUpdateFoundIsOfferedWithItsNotesAndReturnInstallsIt)
{
    publish();
    UpdaterController updater;
    // The window is there as soon as this returns. The checks before drain() see it waiting for
    // the feed, with Cancel as the one button.
    updater.checkForUpdates();
    UpdateWindow* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->title(), "Checking for updates…");
    EXPECT_EQ(updateWindowTexts(shown->buttons()), QStringList{"Cancel"});

    drain();
    EXPECT_EQ(shown->windowTitle(), "Software Update");
    EXPECT_EQ(shown->title(), "Tumblers 1.1 is available");
    EXPECT_EQ(shown->accessibleName(), "Tumblers 1.1 is available");
    EXPECT_EQ(shown->body(), "You have version 1.0. Install the update now? It replaces this version when Tumblers quits.");
    EXPECT_EQ(shown->notes(), "Faster switches.\nA calmer menu.");
    EXPECT_EQ(updateWindowTexts(shown->buttons()), QStringList({"Skip This Version", "Later", "Install Update"}));
    EXPECT_NE(qobject_cast<FilledPillButton*>(shown->buttons().last()), nullptr) << "the main button is filled";
    EXPECT_EQ(shown->button("Install Update")->accessibleName(), "Install Update");

    press(shown, Qt::Key_Return);
    // Return starts several steps in a row, so the test waits for the last one. If it never comes,
    // the message shows the controller's detail.
    ASSERT_TRUE(testing::awaitUntil([&] { return updater.content().step == UpdateStep::ready; }))
        << updater.content().detail.toStdString();
    EXPECT_EQ(shown->title(), "Tumblers 1.1 is ready to install");
    EXPECT_EQ(shown->body(), "It replaces this version when Tumblers quits.");
    EXPECT_EQ(updateWindowTexts(shown->buttons()), QStringList({"Install Later", "Quit and Install"}));

    shown->button("Quit and Install")->click();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(updater.pendingUpdate()) << "it goes in as the app quits";
}

TEST_F(UpdateWindowTest, WhatWentWrongShowsWithAWarningAndEscapeDismissesIt)
{
    // Nothing is published first, so there is no feed to read and the check fails.
    UpdaterController updater;
    updater.checkForUpdates();
    drain();
    UpdateWindow* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), "Tumblers couldn’t check for updates.");
    EXPECT_EQ(shown->body(), "The update feed could not be read. The file “feed.json” could not be read.");
    EXPECT_EQ(updateWindowTexts(shown->buttons()), QStringList{"OK"});

    // Escape does more than hide the window: the controller must return to idle too.
    press(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(updater.content().step, UpdateStep::idle);
}

TEST_F(UpdateWindowTest, ClosingTheWindowPutsTheUpdateOff)
{
    publish();
    UpdaterController updater;
    updater.checkForUpdates();
    drain();
    ASSERT_EQ(updater.content().step, UpdateStep::available);
    // Closing counts as putting off: idle again, nothing pending, and a new check may offer the
    // same version.
    window()->close();
    EXPECT_EQ(updater.content().step, UpdateStep::idle);
    EXPECT_FALSE(updater.pendingUpdate());

    // Asked again, the same window comes back with the update.
    updater.checkForUpdates();
    drain();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->title(), "Tumblers 1.1 is available");
}

TEST_F(UpdateWindowTest, EachStepSaysWhereTheUpdateIs)
{
    platform::AppUpdate update;
    update.version = "1.1";
    // Sizes are in bytes and shown in decimal megabytes: 1'500'000 of 4'200'000 reads "1.5 MB of
    // 4.2 MB".
    update.archiveSize = 4'200'000;
    const struct {
        UpdateStep step;
        qint64 received;
        const char* title;
        const char* body;
        const char* status;
        QStringList buttons;
    } cases[] = {
        {UpdateStep::upToDate, 0, "You’re up to date.", "Tumblers 1.0 is the newest version.", "", {"OK"}},
        {UpdateStep::downloading, 1'500'000, "Downloading Tumblers 1.1…", "", "1.5 MB of 4.2 MB", {"Cancel"}},
        {UpdateStep::verifying, 0, "Checking the update’s signature…", "", "", {"Cancel"}},
        {UpdateStep::unpacking, 0, "Preparing Tumblers 1.1…", "", "", {"Cancel"}},
    };
    // One window serves all the cases, so a text left over from the step before fails the next.
    // The download's status, for one, must be gone at verifying.
    UpdateWindow shown;
    for (const auto& c : cases) {
        platform::UpdateWindowContent content;
        content.step = c.step;
        content.update = update;
        content.currentVersion = "1.0";
        content.received = c.received;
        // No controller is passed, which is enough here because no button is pressed.
        shown.setContent(content, nullptr);
        EXPECT_EQ(shown.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(shown.body(), QString::fromUtf8(c.body)) << c.title;
        EXPECT_EQ(shown.status(), QString::fromUtf8(c.status)) << c.title;
        EXPECT_EQ(updateWindowTexts(shown.buttons()), c.buttons) << c.title;
    }
}

} // namespace
} // namespace tumblers
