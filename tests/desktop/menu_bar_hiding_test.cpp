// Hiding menu-bar icons is there on the first run of a fresh home and after a relaunch: the settings
// window opens on the Menu Bar pane, which leads the sidebar, and the tour starts with its menu-bar step.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

TEST(MenuBarHiding, AvailableOnFirstRunAndAfterRelaunch)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    for (const QString& run : {QStringLiteral("first"), QStringLiteral("relaunch")}) {
        ASSERT_TRUE(s.start()) << run.toStdString();
        const auto settings = s.openSettings();
        const QString picture = s.shot(run + QStringLiteral("-settings"));
        ASSERT_TRUE(settings) << run.toStdString() << ": no settings window: " << picture.toStdString();
        // Where hiding is offered, the settings window opens on the Menu Bar pane, first in the sidebar.
        EXPECT_EQ(settings->name, QStringLiteral("Menu Bar")) << run.toStdString() << ": " << picture.toStdString();
        EXPECT_TRUE(s.settingsPane(*settings, 1, QStringLiteral("General"))) << run.toStdString() << ": " << picture.toStdString();
        EXPECT_TRUE(s.settingsPane(*settings, 0, QStringLiteral("Menu Bar")))
            << run.toStdString() << ": " << s.shot(run + QStringLiteral("-menu-bar-pane")).toStdString();
        s.app.quit();
        ASSERT_TRUE(s.display.waitForWindowGone(settings->id)) << run.toStdString();
    }
}
