// A modifier key pressed alone on an open menu leaves it open, with and without a compositor: Option
// (Alt) and Command (Super) on the status menu and on a tile's menu over the panel. Escape then closes
// the menu alone.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

class MenuModifiers : public ::testing::TestWithParam<bool> {};

TEST_P(MenuModifiers, AModifierAloneLeavesTheMenuOpen)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(writePlistValue(s.app.appDomain(), QStringLiteral("layout"), QStringLiteral("tiles")));
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    const QStringList modifiers{QStringLiteral("Super_L"), QStringLiteral("Alt_L")};

    // Each modifier alone: the menu is still up a while after the key (its closing would have begun by
    // then), with the same rows drawn.
    const auto staysOpen = [&](const Window& menu, const QString& picture) {
        const QList<int> rows = s.menuRows(menu);
        EXPECT_FALSE(rows.isEmpty()) << s.shot(picture + QStringLiteral("-no-rows")).toStdString();
        for (const QString& key : modifiers) {
            s.display.key(key);
            EXPECT_FALSE(s.display.waitForWindowGone(menu.id, 1s))
                << key.toStdString() << ": " << s.shot(picture + QLatin1Char('-') + key).toStdString();
        }
        EXPECT_EQ(s.menuRows(menu), rows) << s.shot(picture + QStringLiteral("-rows")).toStdString();
    };

    const auto status = s.openStatusMenu();
    ASSERT_TRUE(status) << s.shot(QStringLiteral("1-no-status-menu")).toStdString();
    s.waitForContent(status->geometry);
    s.waitForStill(status->geometry);
    staysOpen(*status, QStringLiteral("1-status"));
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(status->id, 5s)) << s.shot(QStringLiteral("1-status-stays")).toStdString();

    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("2-no-panel")).toStdString();
    s.waitForContent(panel->geometry);
    ASSERT_TRUE(waitUntil([&] { return panelShowsHome(s.display.grab(panel->geometry)); }, 10s))
        << s.shot(QStringLiteral("2-no-home")).toStdString();
    // The Dark Mode tile, the overview's first switch.
    s.display.click(panel->geometry.topLeft() + QPoint(230, 485), 3);
    const auto menu = s.waitForMenu({panel->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("2-no-menu")).toStdString();
    staysOpen(*menu, QStringLiteral("2-tile"));
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("2-menu-stays")).toStdString();
    EXPECT_FALSE(s.display.waitForWindowGone(panel->id, 1s)) << s.shot(QStringLiteral("2-panel-gone")).toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, MenuModifiers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
