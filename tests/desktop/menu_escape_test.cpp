// Escape on a menu closes that menu alone, with and without a compositor: a tile's menu over the panel,
// the same menu with its "Turn Off After" submenu open, and a picker's menu in the settings window. The
// panel keeps showing its page and the settings window its pane; an Escape with no menu up closes
// the panel as before.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

class MenuEscape : public ::testing::TestWithParam<bool> {};

TEST_P(MenuEscape, ClosesTheMenuAloneNotTheWindowUnderIt)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(writePlistValue(s.app.appDomain(), QStringLiteral("layout"), QStringLiteral("tiles")));
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("0-no-panel")).toStdString();
    s.waitForContent(panel->geometry);
    ASSERT_TRUE(waitUntil([&] { return panelShowsHome(s.display.grab(panel->geometry)); }, 10s))
        << s.shot(QStringLiteral("0-no-home")).toStdString();
    // The Dark Mode tile, the overview's first switch.
    const QPoint tile = panel->geometry.topLeft() + QPoint(230, 485);
    // The panel is still up a while after the key: its closing would have begun by then.
    const auto panelStays = [&] { return !s.display.waitForWindowGone(panel->id, 1s); };

    s.display.click(tile, 3);
    auto menu = s.waitForMenu({panel->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("1-no-menu")).toStdString();
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("1-menu-stays")).toStdString();
    EXPECT_TRUE(panelStays()) << s.shot(QStringLiteral("1-panel-gone")).toStdString();
    // Still on the page it showed.
    EXPECT_TRUE(panelShowsHome(s.display.grab(panel->geometry))) << s.shot(QStringLiteral("1-page-gone")).toStdString();

    // The submenu closes first, then the menu; the panel stays.
    s.display.click(tile, 3);
    menu = s.waitForMenu({panel->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("2-no-menu")).toStdString();
    const QList<int> rows = s.menuRows(*menu);
    ASSERT_GT(rows.size(), 1) << s.shot(QStringLiteral("2-menu")).toStdString();
    s.display.moveTo(QPoint(menu->geometry.left() + 60, rows.at(1)));
    const auto sub = s.waitForMenu({panel->id, menu->id});
    ASSERT_TRUE(sub) << s.shot(QStringLiteral("2-no-submenu")).toStdString();
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(sub->id, 5s)) << s.shot(QStringLiteral("2-submenu-stays")).toStdString();
    EXPECT_TRUE(s.display.waitForWindow([&](const Window& w) { return w.id == menu->id; }, 0ms))
        << s.shot(QStringLiteral("2-menu-gone")).toStdString();
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("2-menu-stays")).toStdString();
    EXPECT_TRUE(panelStays()) << s.shot(QStringLiteral("2-panel-gone")).toStdString();

    // With no menu up, Escape is the panel's.
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(panel->id, 5s)) << s.shot(QStringLiteral("3-panel-stays")).toStdString();

    // The Appearance picker of Settings › General.
    const auto settings = s.openSettingsPane(1, QStringLiteral("General"));
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("4-no-settings")).toStdString();
    s.display.click(settings->geometry.topLeft() + QPoint(1590, 412));
    menu = s.waitForMenu({settings->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("4-no-menu")).toStdString();
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("4-menu-stays")).toStdString();
    EXPECT_FALSE(s.display.waitForWindowGone(settings->id, 1s))
        << s.shot(QStringLiteral("4-settings-gone")).toStdString();
    EXPECT_TRUE(s.display.waitForWindowNamed(QStringLiteral("General"), 0ms))
        << s.shot(QStringLiteral("4-pane")).toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, MenuEscape, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
