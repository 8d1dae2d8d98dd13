// Appearance chosen while the app runs: the settings window and the palette turn at once, both ways, and
// their texts read at 4.5:1 or more; the stage's fields stay dark on the black card in light appearance.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// A fresh home that has met the welcome, so that no window stands over the ones a case opens.
void skipWelcome(App& app)
{
    writePlistValue(app.appDomain(), QStringLiteral("hasSeenWelcome"), true);
}

// Chooses an appearance in Settings › General through its menu: 0 Dark, 1 Light.
void chooseAppearance(Session& s, const Window& settings, int choice)
{
    // The Appearance picker, at the right of its row. The first click after the palette closed may only
    // bring the window forward: click again while no list opens.
    std::optional<Window> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        s.display.click(settings.geometry.topLeft() + QPoint(1589, 411));
        menu = s.display.waitForWindow(
            [](const Window& w) {
                // Its three choices, in a list of the kit's look.
                return w.overrideRedirect && w.geometry.height() >= 120 && w.geometry.height() <= 200 && w.geometry.width() < 700;
            },
            4s);
    }
    ASSERT_TRUE(menu) << "the Appearance menu did not open";
    s.display.click(menu->geometry.topLeft() + QPoint(150, 24 + 48 * choice));
    waitUntil([&] { return !s.display.waitForWindow([&](const Window& w) { return w.id == menu->id; }, 0ms); }, 5s);
}

} // namespace

class AppearanceSwitch : public ::testing::TestWithParam<bool> {};

// Dark → light → dark: the pane's title, the sidebar's name and a row of the palette opened afterwards
// read at 4.5:1 or more over their ground each time.
TEST_P(AppearanceSwitch, SettingsAndPaletteFollowAtOnce)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    skipWelcome(s.app);
    ASSERT_TRUE(s.app.start());
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    s.app.launchAgain({QStringLiteral("tumblers://settings/general")});
    const auto settings = s.display.waitForWindow(isSettings);
    ASSERT_TRUE(settings) << "no settings window: " << s.shot(QStringLiteral("0-no-settings")).toStdString();
    s.display.xdotool({QStringLiteral("windowraise"), QString::number(settings->id)});
    s.waitForContent(settings->geometry);

    // Areas in the settings window: the pane's title ("General") and the sidebar's "Tumblers".
    const QRect title = QRect(590, 95, 170, 65).translated(settings->geometry.topLeft());
    const QRect name = QRect(140, 30, 120, 45).translated(settings->geometry.topLeft());

    int step = 1;
    for (const int choice : {1, 0, 1, 0}) {
        const char* look = choice == 0 ? "dark" : "light";
        chooseAppearance(s, *settings, choice);
        s.waitForStill(settings->geometry);
        const QString picture = s.shot(QStringLiteral("%1-settings-%2").arg(step).arg(QLatin1String(look)));
        const QImage screen = s.display.grab();
        for (const auto& [area, what] : {std::pair{title, "the pane's title"}, std::pair{name, "the sidebar's name"}}) {
            const auto [ground, ink] = backgroundAndInk(screen, area);
            EXPECT_GE(contrast(ground, ink), 4.5) << what << " in " << look << ": " << picture.toStdString();
            // Light appearance: dark text on a light ground, and the other way round.
            EXPECT_EQ(luminance(ground) > luminance(ink), choice == 1) << what << " in " << look << ": "
                                                                        << picture.toStdString();
        }

        s.app.launchAgain({QStringLiteral("tumblers://palette")});
        const auto palette = s.display.waitForWindow(isPalette, 10s);
        const QString palettePicture = s.shot(QStringLiteral("%1-palette-%2").arg(step).arg(QLatin1String(look)));
        ASSERT_TRUE(palette) << "no palette: " << palettePicture.toStdString();
        s.waitForContent(palette->geometry);
        s.waitForStill(palette->geometry);
        const QString drawn = s.shot(QStringLiteral("%1-palette-%2").arg(step).arg(QLatin1String(look)));
        // The title of the second row of the list.
        const QRect row = QRect(100, 336, 260, 42).translated(palette->geometry.topLeft());
        const auto [ground, ink] = backgroundAndInk(s.display.grab(), row);
        EXPECT_GE(contrast(ground, ink), 4.5) << "a palette row in " << look << ": " << drawn.toStdString();
        EXPECT_EQ(luminance(ground) > luminance(ink), choice == 1) << "a palette row in " << look << ": "
                                                                    << drawn.toStdString();
        s.display.key(QStringLiteral("Escape"));
        waitUntil([&] { return !s.display.waitForWindow(isPalette, 0ms); }, 5s);
        s.display.xdotool({QStringLiteral("windowraise"), QString::number(settings->id)});
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, AppearanceSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Composited" : "Plain"; });

class LightStage : public ::testing::TestWithParam<bool> {};

// In light appearance the Timer page's stage is an opaque black card and its hour and minute fields
// are drawn dark on it: no white box stands inside the card.
TEST_P(LightStage, TimerFieldsAreDarkOnTheBlackCard)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    skipWelcome(s.app);
    s.setAppearance(QStringLiteral("light"));
    ASSERT_TRUE(s.app.start());
    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << "no panel: " << s.shot(QStringLiteral("0-no-panel")).toStdString();
    s.waitForContent(panel->geometry);
    const QPoint origin = panel->geometry.topLeft();
    // The time tab, then the Timer row's page button.
    s.display.click(origin + QPoint(438, 64));
    s.waitForStill(panel->geometry);
    s.display.click(origin + QPoint(816, 185));
    s.waitForStill(panel->geometry);
    const QString picture = s.shot(QStringLiteral("1-timer-page"), panel->geometry);
    const QImage screen = s.display.grab();
    // The card beside the figures, and the hours field.
    const QColor card = screen.pixelColor(origin + QPoint(60, 500));
    EXPECT_LT(luminance(card), 0.02) << "the stage is not a black card: " << picture.toStdString();
    const Colours field = colours(screen, QRect(origin + QPoint(283, 448), QSize(133, 110)));
    EXPECT_LE(distance(field.dominant, card), 24) << "the hours field stands out of the card: " << picture.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, LightStage, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Composited" : "Plain"; });
