// Hiding another app's icon as a person does on the first run of a fresh home: Accessibility allowed in
// the simulated Mac's System Settings through the Menu Bar pane's card, the icon dragged onto the Hidden
// shelf, the icon gone from the menu bar, back while the pointer rests on the mark, and gone again after.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Whether the strip shows this picture anywhere along it (at the same height).
bool shows(const QImage& strip, const QImage& part, int top)
{
    const QImage line = strip.convertToFormat(QImage::Format_RGB32);
    const QImage piece = part.convertToFormat(QImage::Format_RGB32);
    const int limit = piece.width() * piece.height() / 50;
    for (int x = 0; x + piece.width() <= line.width(); ++x) {
        int differing = 0;
        for (int y = 0; y < piece.height() && differing <= limit; ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(line.constScanLine(top + y)) + x;
            const QRgb* b = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
            for (int i = 0; i < piece.width(); ++i) {
                if (distance(QColor::fromRgb(a[i]), QColor::fromRgb(b[i])) > 24)
                    ++differing;
            }
        }
        if (differing <= limit)
            return true;
    }
    return false;
}

} // namespace

TEST(MenuBarHidingFlow, AnIconDraggedToHiddenLeavesTheBarAndComesBackOnTheMark)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    s.skipWelcome();
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.statusItem()) << "no asterisk; " << s.shots.folder().toStdString();

    // From the left: the asterisk, the input menu, Clipper and Lantern, whose name is its icon.
    const QList<QPoint> before = s.stripItems();
    ASSERT_GE(before.size(), 4) << s.shot(QStringLiteral("1-bar")).toStdString();
    const QRect bar(0, 0, s.display.size().width(), 48);
    const QImage firstStrip = s.display.grab(bar);
    s.shots.save(firstStrip, QStringLiteral("1-bar"));
    const int top = 10;
    const QImage lantern = firstStrip.copy(QRect(before[3].x() - 30, top, 60, 28));
    ASSERT_TRUE(shows(firstStrip, lantern, top));

    const auto settings = s.openMenuBarPane(QStringLiteral("2-menu-bar-pane"));
    ASSERT_TRUE(settings) << "no settings window drawn; " << s.shots.folder().toStdString();

    // The card's "Open System Settings", the switch beside Tumblers there, then Done.
    const QPoint origin = settings->geometry.topLeft();
    const QColor card = s.display.pixel(Session::accessibilityCard(*settings));
    s.display.click(Session::accessibilityButton(*settings));
    const auto system = s.window(QStringLiteral("System Settings"), QStringLiteral("3-system-settings"));
    ASSERT_TRUE(system) << "the card opened no System Settings window; " << s.shots.folder().toStdString();
    ASSERT_TRUE(s.waitForContent(system->geometry));
    s.display.click(Session::systemSettingsSwitch(*system));
    s.display.click(Session::systemSettingsDone(*system));
    EXPECT_TRUE(s.display.waitForWindowGone(system->id)) << "Done left System Settings open";
    const bool shelves =
        waitUntil([&] { return distance(s.display.pixel(Session::accessibilityCard(*settings)), card) > 30; }, 10s);
    s.waitForStill(settings->geometry);
    const QString pane = s.shot(QStringLiteral("4-shelves"));
    ASSERT_TRUE(shelves) << "the Menu Bar pane still asks for Accessibility: " << pane.toStdString();

    // Lantern's tile, third on the Visible shelf, dragged onto the Hidden shelf below it.
    const QPoint tile = origin + QPoint(938, 494);
    const QPoint hidden = origin + QPoint(960, 892);
    auto at = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
    QStringList drag = at(tile) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step)
        drag += at(tile + (hidden - tile) * step / 8) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.08")};
    drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    s.display.xdotool(drag);
    s.display.moveTo(QPoint(1400, 1600));

    const bool gone = waitUntil([&] { return !shows(s.display.grab(bar), lantern, top); }, 10s);
    const QString hiddenShot = s.shot(QStringLiteral("5-hidden"));
    ASSERT_TRUE(gone) << "Lantern is still in the menu bar: " << hiddenShot.toStdString();

    // The mark, the new item at the left end: the pointer resting on it brings Lantern back.
    const QList<QPoint> after = s.stripItems();
    ASSERT_FALSE(after.isEmpty());
    s.display.moveTo(after.first() + QPoint(-6, -4));
    s.display.moveTo(after.first());
    const bool back = waitUntil([&] { return shows(s.display.grab(bar), lantern, top); }, 5s);
    const QString revealed = s.shot(QStringLiteral("6-revealed"));
    EXPECT_TRUE(back) << "resting on the mark did not bring Lantern back: " << revealed.toStdString();

    // Away from the bar, it goes again.
    s.display.moveTo(QPoint(1400, 1600));
    const bool again = waitUntil([&] { return !shows(s.display.grab(bar), lantern, top); }, 5s);
    const QString folded = s.shot(QStringLiteral("7-folded"));
    EXPECT_TRUE(again) << "Lantern stayed after the pointer left the bar: " << folded.toStdString();
}
