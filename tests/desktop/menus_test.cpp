// The status menu and its Switches submenu as a person sees them: a margin away from the screen's edges,
// under the menu bar, and every switch in one scrolling column beside the menu, not two tall columns
// spread over the menu bar.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

TEST(Menus, TheStatusMenuAndItsSwitchesKeepOffTheEdgesInOneColumn)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    ASSERT_TRUE(s.start());
    const auto item = s.statusItem();
    ASSERT_TRUE(item) << s.shot(QStringLiteral("menus-bar")).toStdString();

    // The kit's margin of 8 points, at scale 2.
    const int margin = 16;
    const QRect screen(QPoint(0, 0), s.display.size());
    const QRect allowed = screen.adjusted(margin, 0, -margin, -margin);

    s.display.click(*item, 3);
    const auto menu = s.display.waitForWindow(
        [](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() < 880 && w.geometry.top() <= 60; }, 10s);
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("menus-status")).toStdString();
    s.waitForContent(menu->geometry);
    s.waitForStill(menu->geometry);
    const QString status = s.shot(QStringLiteral("menus-status"));
    EXPECT_TRUE(allowed.contains(menu->geometry)) << status.toStdString();
    EXPECT_GE(menu->geometry.top(), 40) << "under the menu bar: " << status.toStdString();

    // The Switches item is one of the first rows (after the header and the modes): hover down them
    // until its submenu opens.
    std::optional<Window> switches;
    for (int y = 54; y < 400 && !switches; y += 22) {
        s.display.moveTo(QPoint(menu->geometry.center().x(), menu->geometry.top() + y));
        switches = s.display.waitForWindow(
            [&](const Window& w) { return w.id != menu->id && w.overrideRedirect && w.geometry.height() > 600; }, 1500ms);
    }
    ASSERT_TRUE(switches) << s.shot(QStringLiteral("menus-switches")).toStdString();
    s.waitForContent(switches->geometry);
    s.waitForStill(switches->geometry);
    const QString picture = s.shot(QStringLiteral("menus-switches"));
    EXPECT_TRUE(allowed.contains(switches->geometry)) << picture.toStdString();
    EXPECT_GE(switches->geometry.top(), menu->geometry.top()) << "not over the menu bar: " << picture.toStdString();
    // One column: about as wide as the status menu, not twice.
    EXPECT_LT(switches->geometry.width(), 2 * menu->geometry.width()) << picture.toStdString();
    // Beside the menu, on either side, not over it.
    EXPECT_TRUE(switches->geometry.right() <= menu->geometry.left() + 16 ||
                switches->geometry.left() >= menu->geometry.right() - 16)
        << picture.toStdString();
    s.display.key(QStringLiteral("Escape"));
    s.display.key(QStringLiteral("Escape"));
}
