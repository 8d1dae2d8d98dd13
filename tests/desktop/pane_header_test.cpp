// Settings › About scrolled, in dark and in light: the pane's content passes under the fixed header
// behind a hairline and the window's ground, so that no text shows cut off right under the header's
// summary, at whatever position the scroll stops.

#include "desktop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace desktop;

namespace {

// The detail column's width inside the settings window, in pixels, and the row where the header ends
// and the pane begins.
constexpr int paneHeaderColumnLeft = 480;
constexpr int paneHeaderColumnRight = 1760;
constexpr int paneHeaderPaneTop = 212;

// The paneHeaderSpread of grey levels along one row of the screen.
int paneHeaderSpread(const QImage& screen, int y, int left, int right)
{
    int low = 255;
    int high = 0;
    for (int x = left; x <= right; ++x) {
        const int grey = qGray(screen.pixel(x, y));
        low = std::min(low, grey);
        high = std::max(high, grey);
    }
    return high - low;
}

} // namespace

class PaneHeader : public ::testing::TestWithParam<const char*> {};

TEST_P(PaneHeader, AboutScrollsUnderItsHeaderNotCutBelowIt)
{
    const QString look = QString::fromLatin1(GetParam());
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(look));
    const auto settings = s.openSettingsPane(6, QStringLiteral("About"));
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("0-no-about")).toStdString();
    const QPoint origin = settings->geometry.topLeft();
    const QColor ground = s.display.pixel(origin + QPoint(paneHeaderColumnLeft, paneHeaderPaneTop + 6));

    // One wheel step at a time, past the hero and the first rows: the text under the header moves
    // through every height of a line.
    for (int step = 1; step <= 8; ++step) {
        s.display.xdotool({QStringLiteral("mousemove"), QString::number(origin.x() + 1200), QString::number(origin.y() + 700),
                           QStringLiteral("click"), QStringLiteral("5")});
        s.waitForStill(settings->geometry);
        const QImage screen = s.display.grab();
        const QString picture = s.shots.save(screen.copy(QRect(origin, QSize(1800, 600))), QStringLiteral("scrolled-%1").arg(step));
        const int left = origin.x() + paneHeaderColumnLeft;
        const int right = origin.x() + paneHeaderColumnRight;
        // A hairline between the header and the pane: one of the rows where they meet is even and
        // stands apart from the ground.
        bool line = false;
        for (int y = paneHeaderPaneTop - 2; y <= paneHeaderPaneTop + 2 && !line; ++y) {
            const QColor c = screen.pixelColor(left, origin.y() + y);
            line = paneHeaderSpread(screen, origin.y() + y, left, right) <= 4 && distance(c, ground) >= 8;
        }
        EXPECT_TRUE(line) << "no line under the header after " << step << " steps: " << picture.toStdString();
        // Under it, the ground alone: nothing of the content shows cut off there.
        QStringList inked;
        for (int y = paneHeaderPaneTop + 3; y < paneHeaderPaneTop + 8; ++y) {
            if (paneHeaderSpread(screen, origin.y() + y, left, right) > 4)
                inked << QString::number(y);
        }
        EXPECT_TRUE(inked.isEmpty()) << "content shows right under the header after " << step << " steps, in rows "
                                     << inked.join(QStringLiteral(", ")).toStdString() << ": " << picture.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, PaneHeader, ::testing::Values("dark", "light"));
