// From a fresh launch, by clicks and keys alone, every window a person meets opens, is drawn (not one flat
// colour) and bears its name: the welcome window and its tour, the panel and a tumbler's page, the
// status menu, every settings pane, the palette, the mode, rule and own-switch editors, the hotkey
// recorder and the review form. The rounded panel and palette show what lies behind their corners,
// where a see-through window without a compositor would show black.

#include "desktop.h"

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// A desktop of one colour that is not black.
QImage desktopColour()
{
    QImage tile(1, 1, QImage::Format_RGB32);
    tile.fill(QColor(58, 110, 165));
    return tile;
}

// The corners of a rounded window (a pixel just inside each corner of its rectangle) that do not show what
// the screen showed there before the window opened, and the picture; empty when all of them do.
QString cornersShowBehind(const QImage& before, const QImage& after, QRect window, const QString& picture)
{
    QStringList wrong;
    for (const QPoint& corner : {window.topLeft() + QPoint(2, 2), window.topRight() + QPoint(-2, 2),
                                 window.bottomLeft() + QPoint(2, -2), window.bottomRight() + QPoint(-2, -2)}) {
        const QColor was = before.pixelColor(corner);
        const QColor is = after.pixelColor(corner);
        if (distance(was, is) > 24)
            wrong << QStringLiteral("%1,%2 shows %3 over %4").arg(corner.x()).arg(corner.y()).arg(is.name(), was.name());
    }
    return wrong.isEmpty() ? QString() : wrong.join(QStringLiteral("; ")) + QStringLiteral(": ") + picture;
}

} // namespace

TEST(Reachability, EveryWindowByClicksAndKeys)
{
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.display.setDesktop(desktopColour()));
    ASSERT_TRUE(s.start());
    const auto drawn = [&](const Window& w, const QString& picture) {
        const bool ok = s.waitForContent(w.geometry, 10s);
        const QString path = s.shot(picture);
        return ok ? QString() : QStringLiteral("%1 is one flat colour: %2").arg(picture, path);
    };
    const auto changes = [&](QRect area, const QImage& before, const QString& picture) {
        const bool ok = waitUntil([&] { return changedShare(before.copy(area), s.display.grab(area)) > 0.1; }, 10s);
        const QString path = s.shot(picture);
        return ok ? QString() : QStringLiteral("%1 did not change: %2").arg(picture, path);
    };

    // The welcome window, then the tour's first page by Return.
    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("01-welcome"));
    ASSERT_TRUE(welcome) << s.shots.folder().toStdString();
    EXPECT_EQ(drawn(*welcome, QStringLiteral("01-welcome")), QString());
    {
        const QImage before = s.display.grab();
        s.display.key(QStringLiteral("Return"));
        EXPECT_EQ(changes(welcome->geometry, before, QStringLiteral("02-tour")), QString());
    }

    // The panel, and a tumbler's page from its first row's chevron.
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("03-no-asterisk")).toStdString();
    const QImage beforePanel = s.display.grab();
    const auto panel = s.openPanel();
    ASSERT_TRUE(panel) << s.shot(QStringLiteral("03-panel")).toStdString();
    EXPECT_EQ(drawn(*panel, QStringLiteral("03-panel")), QString());
    s.waitForStill(panel->geometry);
    const QString panelCorners =
        cornersShowBehind(beforePanel, s.display.grab(), panel->geometry, s.shot(QStringLiteral("03-panel")));
    EXPECT_TRUE(panelCorners.isEmpty()) << "the panel's corners: " << panelCorners.toStdString();
    {
        const QImage before = s.display.grab();
        s.display.click(panel->geometry.topLeft() + QPoint(815, 481));
        EXPECT_EQ(changes(panel->geometry, before, QStringLiteral("04-tumbler-page")), QString());
    }
    // Escape goes back to the home page, or closes the panel; the asterisk closes it in any case.
    s.display.key(QStringLiteral("Escape"));
    if (!s.display.waitForWindowGone(panel->id, 2s))
        s.display.click(*s.statusItem());
    ASSERT_TRUE(s.display.waitForWindowGone(panel->id, 5s)) << s.shot(QStringLiteral("04-panel-left-open")).toStdString();

    // The status menu, from the asterisk's right button.
    {
        const auto menu = s.openStatusMenu();
        ASSERT_TRUE(menu) << s.shot(QStringLiteral("05-status-menu")).toStdString();
        EXPECT_EQ(drawn(*menu, QStringLiteral("05-status-menu")), QString());
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(menu->id, 5s);
    }

    // The palette, by its hotkey.
    {
        const QImage before = s.display.grab();
        s.display.key(QStringLiteral("ctrl+alt+space"));
        const auto palette = s.display.waitForWindow(
            [](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 1120; }, 10s);
        ASSERT_TRUE(palette) << s.shot(QStringLiteral("06-palette")).toStdString();
        EXPECT_EQ(drawn(*palette, QStringLiteral("06-palette")), QString());
        s.waitForStill(palette->geometry);
        const QString corners =
            cornersShowBehind(before, s.display.grab(), palette->geometry, s.shot(QStringLiteral("06-palette")));
        EXPECT_TRUE(corners.isEmpty()) << "the palette's corners: " << corners.toStdString();
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(palette->id, 5s);
    }

    // Every settings pane, by its row in the sidebar.
    const auto settings = s.openSettings();
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("07-settings")).toStdString();
    const QStringList panes{QStringLiteral("Menu Bar"), QStringLiteral("General"), QStringLiteral("Shortcuts"),
                            QStringLiteral("Switches"), QStringLiteral("Modes"),   QStringLiteral("Rules"),
                            QStringLiteral("About")};
    for (int row = 0; row < panes.size(); ++row) {
        const QString picture = QStringLiteral("08-pane-%1").arg(panes[row]).replace(QLatin1Char(' '), QLatin1Char('-'));
        EXPECT_TRUE(s.settingsPane(*settings, row, panes[row])) << s.shot(picture).toStdString();
        EXPECT_EQ(drawn(*settings, picture), QString());
    }

    // The editors and the review form: a window of their own from a button of a pane, closed by Escape.
    struct Opener {
        QString picture;
        int row;         // the pane's row in the sidebar
        QPoint button;   // in pixels of the settings window, once the pane is scrolled as far as `scrolls`
        int scrolls;
        QString name;    // the window's name
    };
    const QList<Opener> openers{
        {QStringLiteral("09-mode-editor"), 4, QPoint(598, 432), 0, QStringLiteral("Tumblers")},
        {QStringLiteral("10-rule-editor"), 5, QPoint(592, 337), 0, QStringLiteral("Tumblers")},
        {QStringLiteral("11-switch-editor"), 3, QPoint(605, 337), 0, QStringLiteral("Tumblers")},
        {QStringLiteral("12-review-form"), 6, QPoint(1608, 901), 15, QStringLiteral("Write a Review")},
    };
    for (const Opener& opener : openers) {
        ASSERT_TRUE(s.settingsPane(*settings, opener.row, panes[opener.row])) << opener.picture.toStdString();
        s.waitForContent(settings->geometry, 5s);
        for (int i = 0; i < opener.scrolls; ++i)
            s.display.xdotool({QStringLiteral("mousemove"), QString::number(settings->geometry.center().x() + 300),
                               QString::number(settings->geometry.center().y()), QStringLiteral("click"), QStringLiteral("5")});
        if (opener.scrolls)
            s.waitForStill(settings->geometry);
        s.display.click(settings->geometry.topLeft() + opener.button);
        const auto window = s.display.waitForWindow(
            [&](const Window& w) { return w.name == opener.name && w.id != settings->id && !isPanel(w) && w.geometry.width() > 600; }, 10s);
        EXPECT_TRUE(window) << opener.picture.toStdString() << ": " << s.shot(opener.picture).toStdString();
        if (!window)
            continue;
        EXPECT_EQ(drawn(*window, opener.picture), QString());
        s.display.key(QStringLiteral("Escape"));
        s.display.waitForWindowGone(window->id, 5s);
    }

    // The hotkey recorder: "Record" of the first shortcut without keys turns into the recording field.
    {
        ASSERT_TRUE(s.settingsPane(*settings, 2, QStringLiteral("Shortcuts")));
        s.waitForContent(settings->geometry, 5s);
        const QImage before = s.display.grab();
        const QRect field(settings->geometry.topLeft() + QPoint(1440, 512), QSize(360, 60));
        s.display.click(settings->geometry.topLeft() + QPoint(1619, 542));
        EXPECT_EQ(changes(field, before, QStringLiteral("13-hotkey-recorder")), QString());
        s.display.key(QStringLiteral("Escape"));
    }
}
