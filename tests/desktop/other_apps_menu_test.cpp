// Another app's open menu in the menu bar takes nothing from the app's own windows, with and without a
// compositor: one click on the asterisk opens the panel at once, and one click on that app's item with
// the panel or the palette open opens its menu at once; the palette's hotkey opens the palette with the
// keyboard, so that what is typed there acts; a link that brings Settings forward brings its open sheet
// with it, above it, and the sheet keeps what was typed and takes the keys.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Lantern's menu: 240 points wide, under the menu bar.
bool isLanternMenu(const Window& w)
{
    return w.geometry.width() == 480 && w.geometry.top() <= 60 && w.geometry.height() > 60;
}

} // namespace

class OtherAppsMenu : public ::testing::TestWithParam<bool> {};

TEST_P(OtherAppsMenu, TakesNothingFromTheAppsWindows)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    const auto asterisk = s.statusItem();
    ASSERT_TRUE(asterisk) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    // From the left: the asterisk, the input menu, Clipper and Lantern.
    const QList<QPoint> items = s.stripItems();
    ASSERT_GE(items.size(), 4) << s.shot(QStringLiteral("0-bar")).toStdString();
    const QPoint lantern = items[3];
    const auto openLantern = [&](const QString& picture) {
        s.display.click(lantern);
        const auto menu = s.display.waitForWindow(isLanternMenu, 5s);
        if (menu)
            s.waitForContent(menu->geometry, 5s);
        s.shot(picture);
        return menu;
    };

    // The bar hands a click over: on the asterisk it closes Lantern's menu and opens the panel.
    auto menu = openLantern(QStringLiteral("1-lantern"));
    ASSERT_TRUE(menu) << s.shots.folder().toStdString();
    s.display.click(*asterisk);
    auto panel = s.display.waitForWindow(isPanel, 5s);
    EXPECT_TRUE(panel) << "one click on the asterisk did not open the panel: "
                       << s.shot(QStringLiteral("1-no-panel")).toStdString();
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("1-menu-stays")).toStdString();

    // With the panel (or the palette) open, one click on Lantern opens its menu and closes the panel; the
    // menu stays open once the panel has gone.
    const auto lanternOver = [&](const Window& window, const QString& step, const char* what) {
        s.waitForContent(window.geometry, 5s);
        auto opened = openLantern(step + QStringLiteral("-lantern"));
        EXPECT_TRUE(opened) << "one click on Lantern with the " << what << " open did not open its menu: "
                            << s.shots.folder().toStdString();
        EXPECT_TRUE(s.display.waitForWindowGone(window.id, 5s)) << s.shot(step + QStringLiteral("-stays")).toStdString();
        if (opened && s.display.waitForWindowGone(opened->id, 1s)) {
            ADD_FAILURE() << "Lantern's menu closed with the " << what << ": "
                          << s.shot(step + QStringLiteral("-menu-gone")).toStdString();
            opened.reset();
        }
        return opened;
    };
    if (!panel)
        panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("2-no-panel")).toStdString();
    menu = lanternOver(*panel, QStringLiteral("2"), "panel");
    if (menu) {
        s.display.key(QStringLiteral("Escape"));
        EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("2-menu-stays")).toStdString();
    }
    s.display.key(QStringLiteral("ctrl+alt+space"));
    const auto palette = s.display.waitForWindow(isPalette, 10s);
    ASSERT_TRUE(palette) << s.shot(QStringLiteral("3-no-palette")).toStdString();
    menu = lanternOver(*palette, QStringLiteral("3"), "palette");

    // The palette's hotkey with Lantern's menu open: the menu closes and what is typed reaches the palette.
    if (!menu)
        menu = openLantern(QStringLiteral("4-lantern"));
    ASSERT_TRUE(menu) << s.shots.folder().toStdString();
    s.display.key(QStringLiteral("ctrl+alt+space"));
    const auto typing = s.display.waitForWindow(isPalette, 10s);
    ASSERT_TRUE(typing) << s.shot(QStringLiteral("4-no-palette")).toStdString();
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("4-menu-stays")).toStdString();
    EXPECT_TRUE(s.display.waitForFocus(typing->id)) << s.shot(QStringLiteral("4-no-keys")).toStdString();
    s.display.type(QStringLiteral("dark mode"));
    s.display.key(QStringLiteral("Return"));
    const bool dark = waitUntil([&] {
        return readPlist(s.app.globalDomain()).toMap().value(QStringLiteral("AppleInterfaceStyle")).toString() ==
               QLatin1String("Dark");
    }, 10s);
    EXPECT_TRUE(dark) << "what was typed into the palette did not turn Dark Mode on: "
                      << s.shot(QStringLiteral("4-typed")).toStdString();
    if (s.display.waitForWindow(isPalette, 0ms))
        s.display.key(QStringLiteral("Escape"));

    // Settings › Switches › Add Switch…, a name typed, then Lantern's menu and a link to Settings.
    const auto opened = s.openSwitchSheet(QStringLiteral("VPN"), QStringLiteral("5"));
    ASSERT_TRUE(opened) << s.shots.folder().toStdString();
    const auto& [settings, sheet] = *opened;
    // The sheet's header, where the name shows.
    const QRect header = QRect(sheet.geometry.left(), sheet.geometry.top(), sheet.geometry.width(), 220);
    menu = openLantern(QStringLiteral("5-lantern"));
    ASSERT_TRUE(menu) << s.shots.folder().toStdString();

    ASSERT_EQ(s.app.launchAgain({QStringLiteral("tumblers://settings/general")}).exitCode, 0);
    EXPECT_TRUE(s.display.waitForWindowGone(menu->id, 5s)) << s.shot(QStringLiteral("6-menu-stays")).toStdString();
    // The sheet stays above its window, and stays so.
    const bool above = waitUntil([&] {
        const int sheetPlace = stackingPlace(s.display, sheet.id);
        return sheetPlace > stackingPlace(s.display, settings.id);
    }, 5s);
    s.waitForStill(settings.geometry.united(sheet.geometry), 5s);
    const QString forward = s.shot(QStringLiteral("6-forward"));
    EXPECT_TRUE(above) << "the settings window came over its sheet: " << forward.toStdString();
    EXPECT_GT(stackingPlace(s.display, sheet.id), stackingPlace(s.display, settings.id)) << forward.toStdString();
    // Typing goes on in the sheet's name.
    EXPECT_TRUE(s.display.waitForFocus(sheet.id)) << s.shot(QStringLiteral("6-no-keys")).toStdString();
    const QImage before = s.display.grab(header);
    s.display.type(QStringLiteral(" Home"));
    const bool typed = waitUntil([&] { return changedShare(before, s.display.grab(header)) > 0; }, 5s);
    EXPECT_TRUE(typed) << "the sheet did not take the keys: " << s.shot(QStringLiteral("6-typed")).toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, OtherAppsMenu, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
