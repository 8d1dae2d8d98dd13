// Glass where nothing blurs: under a compositor that offers no blur (xcompmgr) the desktop behind the
// panel is a fine pattern of black and white squares. The panel's empty glass must not let it be read
// (the glass over a white square and over a black one differ by less than 4 %, 10 of 255 levels), and
// the panel's texts keep 4.5:1 over either, in dark and in light appearance.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

constexpr int square = 4; // pixels

QImage checkers()
{
    QImage tile(2 * square, 2 * square, QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, (x / square + y / square) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return tile;
}

// Whether the desktop is white at this point of the screen.
bool overWhite(QPoint at)
{
    return (at.x() / square + at.y() / square) % 2 == 0;
}

// The mean colours of an area of the screen over the white squares and over the black ones.
std::pair<QColor, QColor> meansOverSquares(const QImage& screen, QRect area)
{
    double sums[2][3] = {};
    int counts[2] = {};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            const int white = overWhite({x, y}) ? 0 : 1;
            sums[white][0] += c.red();
            sums[white][1] += c.green();
            sums[white][2] += c.blue();
            ++counts[white];
        }
    }
    const auto mean = [&](int i) {
        const int n = std::max(1, counts[i]);
        return QColor(qRound(sums[i][0] / n), qRound(sums[i][1] / n), qRound(sums[i][2] / n));
    };
    return {mean(0), mean(1)};
}

// The colour most common in an area over the white squares (or the black ones): the ground there.
QColor groundOver(const QImage& screen, QRect area, bool white)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (overWhite({x, y}) == white)
                ++counts[screen.pixel(x, y) & 0xffffff];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

} // namespace

class GlassWithoutBlur : public ::testing::TestWithParam<const char*> {};

TEST_P(GlassWithoutBlur, NothingBehindThePanelCanBeRead)
{
    const QString look = QString::fromLatin1(GetParam());
    Session s(true);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    s.setAppearance(look);
    ASSERT_TRUE(s.start());
    // The asterisk is found on the plain desktop: the pattern shows through the menu bar too.
    ASSERT_TRUE(s.statusItem()) << "no asterisk: " << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    ASSERT_TRUE(s.display.setDesktop(checkers()));
    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << "no panel: " << s.shot(QStringLiteral("0-no-panel")).toStdString();
    s.waitForContent(panel->geometry);
    s.waitForStill(panel->geometry);
    const QString picture = s.shot(QStringLiteral("1-panel"), panel->geometry);
    const QImage screen = s.display.grab();
    const QPoint origin = panel->geometry.topLeft();

    // Empty glass: the search row between its prompt and its count, the group title's row right of
    // "Switches".
    for (const QRect& glass : {QRect(340, 135, 320, 55), QRect(200, 372, 600, 40)}) {
        const auto [white, black] = meansOverSquares(screen, glass.translated(origin));
        EXPECT_LE(distance(white, black), 10)
            << "the desktop reads through the glass at " << glass.x() << "," << glass.y() << " in " << look.toStdString()
            << ": over white " << white.name().toStdString() << ", over black " << black.name().toStdString() << "; "
            << picture.toStdString();
    }
    // The titles of the mode card and of the first switch.
    for (const QRect& text : {QRect(150, 252, 230, 36), QRect(125, 465, 160, 40)}) {
        const QRect area = text.translated(origin);
        const QColor ink = backgroundAndInk(screen, area).second;
        for (const bool white : {true, false}) {
            const QColor ground = groundOver(screen, area, white);
            EXPECT_GE(contrast(ink, ground), 4.5)
                << "a title at " << text.x() << "," << text.y() << " in " << look.toStdString() << " over "
                << (white ? "white" : "black") << ": ink " << ink.name().toStdString() << " on "
                << ground.name().toStdString() << "; " << picture.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, GlassWithoutBlur, ::testing::Values("dark", "light"));
