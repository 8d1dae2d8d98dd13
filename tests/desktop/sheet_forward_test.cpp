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
    const auto opened = s.openSwitchSheet(QStringLiteral("VPN"), QStringLiteral("1"));
    ASSERT_TRUE(opened) << s.shots.folder().toStdString();
    const auto& [settings, sheet] = *opened;

    // The name field's own menu, over the sheet.
    s.display.click(sheet.geometry.topLeft() + QPoint(600, 90), 3);
    const auto menu = s.waitForMenu({settings.id, sheet.id});
    ASSERT_TRUE(menu) << s.shot(QStringLiteral("2-no-menu")).toStdString();

    ASSERT_EQ(s.app.launchAgain({QStringLiteral("tumblers://settings/general")}).exitCode, 0);
    // The window came forward (it is raised at once): its sheet is above it, and stays so.
    const bool above = waitUntil([&] {
        return stackingPlace(s.display, sheet.id) > stackingPlace(s.display, settings.id);
    }, 5s);
    s.waitForStill(settings.geometry.united(sheet.geometry), 5s);
    const QString forward = s.shot(QStringLiteral("3-forward"));
    EXPECT_TRUE(above) << "the settings window came over its sheet: " << forward.toStdString();
    EXPECT_GT(stackingPlace(s.display, sheet.id), stackingPlace(s.display, settings.id)) << forward.toStdString();
    EXPECT_TRUE(s.app.running()) << s.app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, SheetForward, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });
