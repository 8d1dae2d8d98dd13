// A modifier key pressed alone on an open menu leaves it open, with and without a compositor: Option
// (Alt) and Command (Super) on the status menu and on a tile's menu over the panel. Escape then closes
// the menu alone.

#include "desktop.h"

#include <gtest/gtest.h>

#include <functional>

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
    // then), with the same rows drawn. The menu bar opens the status menu again, in a new window, when
    // the app lost the focus just as it opened: that menu is then the one `reopened` finds up again.
    const auto staysOpen = [&](Window& menu, const std::function<bool(const Window&)>& reopened,
                               const QString& picture) {
        const QList<int> rows = s.menuRows(menu);
        EXPECT_FALSE(rows.isEmpty()) << s.shot(picture + QStringLiteral("-no-rows")).toStdString();
        for (const QString& key : modifiers) {
            s.display.key(key);
            if (!s.display.waitForWindowGone(menu.id, 1s))
                continue;
            const auto again = reopened ? s.display.waitForWindow(reopened, 1s) : std::nullopt;
            ASSERT_TRUE(again) << key.toStdString() << ": " << s.shot(picture + QLatin1Char('-') + key).toStdString();
            menu = *again;
        }
        EXPECT_EQ(s.menuRows(menu), rows) << s.shot(picture + QStringLiteral("-rows")).toStdString();
    };

    auto status = s.openStatusMenu();
    ASSERT_TRUE(status) << s.shot(QStringLiteral("1-no-status-menu")).toStdString();
    s.waitForContent(status->geometry);
    s.waitForStill(status->geometry);
    const QRect frame = status->geometry;
    const auto statusMenu = [frame](const Window& w) { return w.overrideRedirect && w.geometry == frame; };
    staysOpen(*status, statusMenu, QStringLiteral("1-status"));
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(status->id, 5s)) << s.shot(QStringLiteral("1-status-stays")).toStdString();

    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("2-no-panel")).toStdString();
    s.waitForContent(panel->geometry);
    ASSERT_TRUE(waitUntil([&] { return panelShowsHome(s.display.grab(panel->geometry)); }, 10s))
        << s.shot(QStringLiteral("2-no-home")).toStdString();
    // The Dark Mode tile, the overview's first switch.
    s.display.click(panel->geometry.topLeft() + QPoint(230, 485), 3);
    auto menu = s.waitForMenu({panel->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("2-no-menu")).toStdString();
    staysOpen(*menu, {}, QStringLiteral("2-tile"));
    s.display.key(QStringLiteral("Escape"));
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("2-menu-stays")).toStdString();
    EXPECT_FALSE(s.display.waitForWindowGone(panel->id, 1s)) << s.shot(QStringLiteral("2-panel-gone")).toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, MenuModifiers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
