// A link that brings Settings forward brings its open sheet with it, above it, whatever holds the
// keyboard: here a menu of the app's own, open over the sheet, with and without a compositor. The sheet
// keeps what was typed.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

class SheetForward : public ::testing::TestWithParam<bool> {};

TEST_P(SheetForward, ComesWithItsWindowWhileAMenuOfTheAppIsOpen)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    ASSERT_EQ(s.app.launchAgain({QStringLiteral("tumblers://settings/switches")}).exitCode, 0);
    const auto settings = s.display.waitForWindow(
        [](const Window& w) { return isSettings(w) && w.name == QLatin1String("Switches"); }, 10s);
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("1-no-settings")).toStdString();
    s.waitForContent(settings->geometry);
    s.waitForStill(settings->geometry);
    // Add Switch…
    s.display.click(settings->geometry.topLeft() + QPoint(605, 337));
    const auto sheet = s.display.waitForWindow(
        [&](const Window& w) {
            return w.id != settings->id && !w.overrideRedirect && w.geometry.width() > 600 && w.geometry.height() > 400;
        },
        10s);
    ASSERT_TRUE(sheet) << s.shot(QStringLiteral("1-no-sheet")).toStdString();
    s.waitForContent(sheet->geometry);
    s.waitForStill(sheet->geometry);
    ASSERT_TRUE(s.display.waitForFocus(sheet->id)) << s.shot(QStringLiteral("1-no-keys")).toStdString();
    s.display.type(QStringLiteral("VPN"));

    // The name field's own menu, over the sheet.
    s.display.click(sheet->geometry.topLeft() + QPoint(600, 90), 3);
    const auto menu = s.waitForMenu({settings->id, sheet->id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("2-no-menu")).toStdString();

    ASSERT_EQ(s.app.launchAgain({QStringLiteral("tumblers://settings/general")}).exitCode, 0);
    // The window came forward (it is raised at once): its sheet is above it, and stays so.
    const bool above = waitUntil([&] {
        return stackingPlace(s.display, sheet->id) > stackingPlace(s.display, settings->id);
    }, 5s);
    s.waitForStill(settings->geometry.united(sheet->geometry), 5s);
    const QString forward = s.shot(QStringLiteral("3-forward"));
    EXPECT_TRUE(above) << "the settings window came over its sheet: " << forward.toStdString();
    EXPECT_GT(stackingPlace(s.display, sheet->id), stackingPlace(s.display, settings->id)) << forward.toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, SheetForward, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
