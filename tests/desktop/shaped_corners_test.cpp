// Without a compositor the rounded windows (the panel, the palette, the status menu and a combo box's
// list) take the shape of their outline, and their painting fills the whole shape: over a white desktop
// no pixel of their corners is black, the colour the shape's unpainted pixels show. A combo box's
// highlighted row keeps inside its list's rounded card.

#include "desktop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace desktop;

namespace {

QImage shapedCornersWhite()
{
    QImage tile(1, 1, QImage::Format_RGB32);
    tile.fill(Qt::white);
    return tile;
}

// The pixels near a window's corners that are black (no channel above 110), within the reach of a
// continuous corner of `radius` points, and the picture; empty when there are none.
QString shapedCornersBlack(const QImage& screen, QRect window, qreal radius, const QString& picture)
{
    const int reach = int(std::ceil(1.28 * radius * 2));
    int black = 0;
    QPoint firstAt;
    for (int dy = 0; dy < reach; ++dy) {
        for (int dx = 0; dx + dy < reach; ++dx) {
            for (const QPoint& at : {window.topLeft() + QPoint(dx, dy), window.topRight() + QPoint(-dx, dy),
                                     window.bottomLeft() + QPoint(dx, -dy), window.bottomRight() + QPoint(-dx, -dy)}) {
                const QColor c = screen.pixelColor(at);
                if (std::max({c.red(), c.green(), c.blue()}) <= 110) {
                    if (!black)
                        firstAt = at;
                    ++black;
                }
            }
        }
    }
    if (!black)
        return {};
    return QStringLiteral("%1 black pixels, the first at %2,%3: %4").arg(black).arg(firstAt.x()).arg(firstAt.y()).arg(picture);
}

} // namespace

TEST(ShapedCorners, NoBlackRimWithoutCompositor)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.display.setDesktop(shapedCornersWhite()));
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    const auto expectNoBlack = [&](const Window& w, qreal radius, const QString& name, const char* what) {
        s.waitForContent(w.geometry);
        s.waitForStill(w.geometry);
        const QImage screen = s.display.grab();
        const QString picture = s.shots.save(screen, name);
        s.shots.save(screen.copy(w.geometry.adjusted(-8, -8, 8, 8)), name + QStringLiteral("-window"));
        const QString black = shapedCornersBlack(screen, w.geometry, radius, picture);
        EXPECT_TRUE(black.isEmpty()) << what << ": " << black.toStdString();
    };

    // The panel.
    {
        const auto panel = s.openPanel();
        ASSERT_TRUE(panel) << s.shot(QStringLiteral("1-no-panel")).toStdString();
        expectNoBlack(*panel, 22, QStringLiteral("1-panel"), "the panel");
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(panel->id, 5s);
    }

    // The palette, by its hotkey.
    {
        s.display.key(QStringLiteral("ctrl+alt+space"));
        const auto palette = s.display.waitForWindow(
            [](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 1120; }, 10s);
        ASSERT_TRUE(palette) << s.shot(QStringLiteral("2-no-palette")).toStdString();
        expectNoBlack(*palette, 22, QStringLiteral("2-palette"), "the palette");
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(palette->id, 5s);
    }

    // The status menu, from the asterisk's right button.
    {
        const auto menu = s.openStatusMenu();
        ASSERT_TRUE(menu) << s.shot(QStringLiteral("3-no-menu")).toStdString();
        expectNoBlack(*menu, 10, QStringLiteral("3-status-menu"), "the status menu");
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(menu->id, 5s);
    }

    // The list of the rule editor's Trigger box, in Settings › Rules › Add.
    {
        const auto settings = s.openSettings();
        ASSERT_TRUE(settings) << s.shot(QStringLiteral("4-no-settings")).toStdString();
        ASSERT_TRUE(s.settingsPane(*settings, 5, QStringLiteral("Rules")));
        s.waitForContent(settings->geometry);
        s.waitForStill(settings->geometry);
        s.display.click(settings->geometry.topLeft() + QPoint(592, 337));
        const auto editor = s.display.waitForWindow(
            [&](const Window& w) {
                // A sheet, over its window (the menu bar's strip, too, is a window without a frame).
                return w.id != settings->id && !w.overrideRedirect && w.geometry.width() > 600 &&
                       settings->geometry.contains(w.geometry);
            },
            10s);
        ASSERT_TRUE(editor) << s.shot(QStringLiteral("4-no-editor")).toStdString();
        s.waitForContent(editor->geometry);
        s.waitForStill(editor->geometry);
        // The box at the right of the Trigger row.
        s.display.click(editor->geometry.topLeft() + QPoint(editor->geometry.width() - 240, 254));
        const auto list = s.display.waitForWindow(
            [&](const Window& w) { return w.overrideRedirect && w.geometry.height() > 200 && w.geometry.width() < 900; }, 10s);
        ASSERT_TRUE(list) << s.shot(QStringLiteral("4-no-list")).toStdString();
        expectNoBlack(*list, 10, QStringLiteral("4-combo-list"), "the combo box's list");
        // Its highlighted row keeps off the rounded sides, as a menu's does: no pixel of the highlight's
        // blue within 4 points of the list's left or right side.
        const QImage shown = s.display.grab(list->geometry);
        int highlighted = 0, nearTheSides = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.blue() < 200 || c.red() > 80 || c.green() < 90 || c.green() > 170)
                    continue;
                ++highlighted;
                nearTheSides += x < 8 || x >= shown.width() - 8;
            }
        }
        EXPECT_GT(highlighted, 1000) << "no highlighted row: " << s.shots.save(shown, QStringLiteral("4-combo-list-grab")).toStdString();
        EXPECT_EQ(nearTheSides, 0) << s.shots.save(shown, QStringLiteral("4-combo-list-grab")).toStdString();
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(list->id, 5s);
        s.display.key(QStringLiteral("Escape"));
    }
}
