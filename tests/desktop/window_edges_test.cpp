// Windows without a frame of a window manager mark their edge with a hairline, in dark and in light: the
// settings window, and the welcome window opened over it from About › Take the Tour, where the two
// windows of one ground meet.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// The middles of a window's four sides that differ by less than 12 grey levels from a point 8 pixels
// further in, and the picture; empty when every side shows its edge.
QString windowEdgesMissing(const QImage& screen, QRect window, const QString& picture)
{
    QStringList missing;
    const QPoint middle = window.center();
    for (const auto& [edge, inside] : {std::pair{QPoint(middle.x(), window.top()), QPoint(middle.x(), window.top() + 8)},
                                       std::pair{QPoint(middle.x(), window.bottom()), QPoint(middle.x(), window.bottom() - 8)},
                                       std::pair{QPoint(window.left(), middle.y()), QPoint(window.left() + 8, middle.y())},
                                       std::pair{QPoint(window.right(), middle.y()), QPoint(window.right() - 8, middle.y())}}) {
        const int difference = std::abs(qGray(screen.pixel(edge)) - qGray(screen.pixel(inside)));
        if (difference < 12)
            missing << QStringLiteral("%1,%2 (%3 against %4)")
                           .arg(edge.x())
                           .arg(edge.y())
                           .arg(QColor(screen.pixel(edge)).name(), QColor(screen.pixel(inside)).name());
    }
    return missing.isEmpty() ? QString() : missing.join(QStringLiteral("; ")) + QStringLiteral(": ") + picture;
}

} // namespace

class WindowEdges : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowEdges, SettingsAndTheWelcomeWindowOverItShowTheirEdges)
{
    const QString look = QString::fromLatin1(GetParam());
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(look));
    const auto settings = s.openSettingsPane(6, QStringLiteral("About"));
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("0-no-about")).toStdString();
    const QString settingsPicture = s.shot(QStringLiteral("1-settings"));
    const QString settingsEdges = windowEdgesMissing(s.display.grab(), settings->geometry, settingsPicture);
    EXPECT_TRUE(settingsEdges.isEmpty()) << "the settings window's edge does not show at " << settingsEdges.toStdString();

    // "Start…" at the end of the Take the Tour row.
    s.display.click(settings->geometry.topLeft() + QPoint(1668, 1162));
    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("2-welcome"), 10s);
    ASSERT_TRUE(welcome) << "no welcome window: " << s.shots.folder().toStdString();
    ASSERT_TRUE(settings->geometry.contains(welcome->geometry)) << "the welcome window is not over Settings";
    s.waitForContent(welcome->geometry);
    s.waitForStill(welcome->geometry, 15s);
    const QString welcomePicture = s.shot(QStringLiteral("2-welcome"));
    const QString welcomeEdges = windowEdgesMissing(s.display.grab(), welcome->geometry, welcomePicture);
    EXPECT_TRUE(welcomeEdges.isEmpty()) << "the welcome window's edge does not show at " << welcomeEdges.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowEdges, ::testing::Values("dark", "light"));
