// The welcome window opened from Settings › About › Take the Tour › "Start…" shows its tour page at once,
// with and without a compositor.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

class TourWindow : public ::testing::TestWithParam<bool> {};

TEST_P(TourWindow, StartFromAboutShowsTourPage)
{
    Session s(GetParam());
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    ASSERT_TRUE(s.start());
    const auto settings = s.openSettings();
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("0-no-settings")).toStdString();
    ASSERT_TRUE(s.settingsPane(*settings, 6, QStringLiteral("About"))) << s.shot(QStringLiteral("1-no-about")).toStdString();
    s.waitForContent(settings->geometry);
    s.waitForStill(settings->geometry);
    const QImage behind = s.display.grab();
    // "Start…" at the end of the Take the Tour row.
    s.display.click(settings->geometry.topLeft() + QPoint(1668, 1162));
    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("2-start"), 10s);
    ASSERT_TRUE(welcome) << "no welcome window: " << s.shots.folder().toStdString();
    // What shows where the window stands: its page, not black (nor the window behind it, when composited).
    const bool drawn = waitUntil([&] {
        const QImage area = s.display.grab(welcome->geometry);
        const Colours found = colours(area);
        return found.distinct > 40 && found.dominantShare < 0.9 && found.dominant != QColor(Qt::black)
            && changedShare(behind.copy(welcome->geometry), area) > 0.5;
    }, 10s);
    EXPECT_TRUE(drawn) << "the tour page does not show: " << s.shot(QStringLiteral("3-tour-page")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, TourWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Composited" : "Plain"; });
