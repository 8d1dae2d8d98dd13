// A picture is judged once it has come to rest: not while the app is held from drawing it, although a
// window that a busy machine keeps from finishing shows the same picture for as long as it is held.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

TEST(StillPicture, NotAtRestWhileTheAppIsHeld)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("0-no-panel")).toStdString();
    // Held as soon as the panel's window is there, drawn or not.
    s.app.hold(true);
    EXPECT_FALSE(s.waitForStill(panel->geometry, 2s)) << s.shot(QStringLiteral("1-held")).toStdString();
    s.app.hold(false);
    EXPECT_TRUE(s.waitForStill(panel->geometry)) << s.shot(QStringLiteral("2-going-on")).toStdString();
    EXPECT_TRUE(panelShowsHome(s.display.grab(panel->geometry))) << s.shot(QStringLiteral("2-going-on")).toStdString();
}
