// The sheets of the settings window (the mode, rule and own-switch editors and the review form) belong to
// it, with and without a compositor, in dark and in light: each opens over the window, at its top and
// centred across it; the window behind is veiled so that its texts no longer read; the sheet's edge shows
// against the window, and its shadow falls below it; the window takes no clicks while a sheet is up,
// comes to the front only with its sheet above it, and the sheet moves with it. Escape closes the sheet
// and lifts the veil.

#include "desktop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace desktop;

namespace {

// The sidebar's "Tumblers", left of every sheet.
QRect sheetsSidebarName(const Window& settings)
{
    return QRect(140, 30, 120, 45).translated(settings.geometry.topLeft());
}

// The contrast of the text in an area of the screen over its ground.
double sheetsTextContrast(const QImage& screen, QRect area)
{
    const auto [ground, ink] = backgroundAndInk(screen, area);
    return contrast(ground, ink);
}

// How a sheet opens: a button of a pane, in pixels of the settings window once the pane is scrolled
// `scrolls` wheel steps.
struct SheetOpener {
    QString name;
    int row; // the pane's row in the sidebar
    QString pane;
    QPoint button;
    int scrolls;
};

const QList<SheetOpener>& sheetOpeners()
{
    static const QList<SheetOpener> list{
        {QStringLiteral("mode-editor"), 4, QStringLiteral("Modes"), QPoint(598, 432), 0},
        {QStringLiteral("rule-editor"), 5, QStringLiteral("Rules"), QPoint(592, 337), 0},
        {QStringLiteral("switch-editor"), 3, QStringLiteral("Switches"), QPoint(605, 337), 0},
        {QStringLiteral("review-form"), 6, QStringLiteral("About"), QPoint(1608, 901), 15},
    };
    return list;
}

} // namespace

class Sheets : public ::testing::TestWithParam<std::tuple<bool, const char*>> {};

TEST_P(Sheets, BelongToTheirWindow)
{
    const auto [composited, look] = GetParam();
    const bool light = QLatin1String(look) == QLatin1String("light");
    Session s(composited);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.startWelcomed(QString::fromLatin1(look)));
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("0-no-asterisk")).toStdString();
    const auto settings = s.openSettings();
    ASSERT_TRUE(settings) << s.shot(QStringLiteral("0-no-settings")).toStdString();
    s.waitForContent(settings->geometry);
    const QRect window = settings->geometry;

    bool first = true;
    for (const SheetOpener& opener : sheetOpeners()) {
        SCOPED_TRACE(opener.name.toStdString());
        ASSERT_TRUE(s.settingsPane(*settings, opener.row, opener.pane)) << s.shot(opener.name + QStringLiteral("-0-pane")).toStdString();
        s.waitForContent(window, 5s);
        for (int i = 0; i < opener.scrolls; ++i)
            s.display.xdotool({QStringLiteral("mousemove"), QString::number(window.center().x() + 300),
                               QString::number(window.center().y()), QStringLiteral("click"), QStringLiteral("5")});
        s.waitForStill(window);
        const double readBefore = sheetsTextContrast(s.display.grab(), sheetsSidebarName(*settings));
        s.display.click(window.topLeft() + opener.button);
        const auto sheet = s.display.waitForWindow(
            [&](const Window& w) { return w.id != settings->id && !w.overrideRedirect && w.geometry.width() > 600 && w.geometry.height() > 400; },
            10s);
        ASSERT_TRUE(sheet) << "no sheet: " << s.shot(opener.name + QStringLiteral("-1-none")).toStdString();
        s.waitForContent(sheet->geometry);
        s.waitForStill(window.united(sheet->geometry));
        const QImage screen = s.display.grab();
        const QString picture = s.shots.save(screen, opener.name + QStringLiteral("-1-open"));
        const QRect over = sheet->geometry;

        // Over its window: inside it, at its top, centred across it.
        EXPECT_TRUE(window.contains(over)) << "the sheet reaches out of its window: " << picture.toStdString();
        EXPECT_LE(std::abs(over.top() - window.top()), 2) << "not at the window's top: " << picture.toStdString();
        EXPECT_LE(std::abs(over.center().x() - window.center().x()), 2) << "not centred: " << picture.toStdString();

        // The window behind is veiled: its texts no longer read around the sheet.
        EXPECT_GE(readBefore, 4.5) << "the sidebar's name did not read before the sheet";
        const double readUnder = sheetsTextContrast(screen, sheetsSidebarName(*settings));
        EXPECT_LT(readUnder, 2.0) << "the window behind reads around the sheet (" << readUnder << ":1): " << picture.toStdString();

        // The sheet's edge shows against the window, at each side.
        const int middle = over.center().y();
        for (const auto& [edge, inside] : {std::pair{QPoint(over.left(), middle), QPoint(over.left() + 8, middle)},
                                           std::pair{QPoint(over.right(), middle), QPoint(over.right() - 8, middle)},
                                           std::pair{QPoint(over.center().x(), over.bottom()),
                                                     QPoint(over.center().x(), over.bottom() - 8)}}) {
            const int toInside = std::abs(qGray(screen.pixel(edge)) - qGray(screen.pixel(inside)));
            EXPECT_GE(toInside, 12) << "no edge at " << edge.x() << "," << edge.y() << ": " << picture.toStdString();
        }
        // Its shadow: the veil is darker just below the sheet than beside it.
        if (light && over.bottom() + 12 < window.bottom()) {
            const int y = over.bottom() + 6;
            const int below = qGray(screen.pixel(over.center().x(), y));
            const int beside = qGray(screen.pixel(window.left() + 40, y));
            EXPECT_GE(beside - below, 12) << "no shadow under the sheet: " << picture.toStdString();
        }

        // The rest holds for every sheet alike: the first one shows it.
        if (first) {
            first = false;
            // Clicks on the window go nowhere: the sidebar's General row leaves the pane as it is.
            s.display.click(window.topLeft() + QPoint(2 * 82, 2 * 112));
            const bool moved = waitUntil([&] {
                const QList<Window> all = s.display.windows();
                return std::any_of(all.begin(), all.end(), [&](const Window& w) { return w.id == settings->id && w.name != opener.pane; });
            }, 1500ms);
            EXPECT_FALSE(moved) << "the window took a click under its sheet: " << s.shot(opener.name + QStringLiteral("-2-click")).toStdString();
            EXPECT_TRUE(s.display.waitForWindow([&](const Window& w) { return w.id == sheet->id; }, 0ms))
                << "a click on the window closed the sheet";

            // Settings opened again comes to the front with its sheet above it.
            s.app.launchAgain({QStringLiteral("tumblers://settings")});
            const bool above = waitUntil([&] {
                return stackingPlace(s.display, sheet->id) > stackingPlace(s.display, settings->id);
            }, 5s);
            EXPECT_TRUE(above) << "the window came in front of its sheet: " << s.shot(opener.name + QStringLiteral("-3-front")).toStdString();

            // The sheet moves with its window, and back.
            for (const QPoint& to : {window.topLeft() + QPoint(-120, 80), window.topLeft()}) {
                s.display.xdotool({QStringLiteral("windowmove"), QString::number(settings->id), QString::number(to.x()),
                                   QString::number(to.y())});
                const QPoint expected = over.topLeft() + (to - window.topLeft());
                const bool followed = waitUntil([&] {
                    const QList<Window> all = s.display.windows();
                    return std::any_of(all.begin(), all.end(), [&](const Window& w) { return w.id == sheet->id && w.geometry.topLeft() == expected; });
                }, 5s);
                EXPECT_TRUE(followed) << "the sheet did not move with its window to " << to.x() << "," << to.y() << ": "
                                      << s.shot(opener.name + QStringLiteral("-4-moved")).toStdString();
            }
            s.waitForStill(window.united(over));
        }

        // Escape closes the sheet and lifts the veil.
        s.display.key(QStringLiteral("Escape"));
        EXPECT_TRUE(s.display.waitForWindowGone(sheet->id, 10s)) << s.shot(opener.name + QStringLiteral("-5-left-open")).toStdString();
        const bool lifted = waitUntil([&] { return sheetsTextContrast(s.display.grab(), sheetsSidebarName(*settings)) >= 4.5; }, 5s);
        EXPECT_TRUE(lifted) << "the veil stayed: " << s.shot(opener.name + QStringLiteral("-5-closed")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, Sheets,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values("dark", "light")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Composited" : "Plain") +
                                    (QLatin1String(std::get<1>(info.param)) == QLatin1String("light") ? "Light" : "Dark");
                         });
