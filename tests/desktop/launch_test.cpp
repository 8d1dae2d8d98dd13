// A fresh launch as a new user meets it: the menu bar with the asterisk, the welcome window, and the
// panel under the asterisk.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

// Launches the app in a fresh session, without a compositor and with one as the parameter says,
// and follows the screen in a new user's order: menu bar, welcome window, panel. Nothing skips the
// welcome here, so the panel has to open while that window is still up. Each window is found
// first, then measured, and the two larger ones must also draw more than one flat colour.
class FreshLaunch : public ::testing::TestWithParam<bool> {};

TEST_P(FreshLaunch, ShowsMenuBarWelcomeAndPanel)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.start());

    const auto strip = s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-menu-bar"));
    ASSERT_TRUE(strip) << "no menu bar; " << s.shots.folder().toStdString();
    // Sizes are in pixels at scale 2, so the strip is 25 points high and spans the whole screen.
    EXPECT_EQ(strip->geometry, QRect(0, 0, 2880, 50));

    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("2-welcome"));
    ASSERT_TRUE(welcome) << "no welcome window; " << s.shots.folder().toStdString();
    EXPECT_EQ(welcome->geometry.size(), QSize(1640, 1160));
    const QString picture = s.shot(QStringLiteral("3-welcome-drawn"));
    EXPECT_TRUE(s.waitForContent(welcome->geometry)) << "the welcome window is one flat colour: " << picture.toStdString();

    const auto panel = s.openPanel();
    // Taken before the assertion, so that a panel that fails to open still leaves a picture.
    const QString panelPicture = s.shot(QStringLiteral("4-panel"));
    ASSERT_TRUE(panel) << "the asterisk opened no panel: " << panelPicture.toStdString();
    EXPECT_EQ(panel->geometry.width(), 880) << panelPicture.toStdString();
    // Under the asterisk, below the menu bar.
    EXPECT_GE(panel->geometry.top(), 50) << panelPicture.toStdString();
    EXPECT_TRUE(s.waitForContent(panel->geometry)) << "the panel is one flat colour: " << panelPicture.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, FreshLaunch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Composited" : "Plain"; });
