// The screen effects drawn in see-through windows (spotlight, snow) on a display without a compositor:
// they never black the screen out. Turned on by a link, they are refused, and the menu bar and the
// welcome window look as they did; the simulated Mac's log says why. With a compositor the spotlight
// dims the screen as it should and snow falls without trails. "Open System Settings" opens the
// simulated Mac's System Settings.

#include "desktop.h"

#include <QFile>

#include <utility>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// The menu bar's and the welcome window's main colours.
struct Look {
    QColor strip;
    QColor welcome;
};

Look look(const Session& s, const QRect& welcome)
{
    const QImage screen = s.display.grab();
    return {colours(screen, QRect(0, 0, 2880, 48)).dominant, colours(screen, welcome).dominant};
}

QString unifiedLog(const App& app)
{
    QFile log(app.home() + QStringLiteral("/Library/Logs/unified.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class SeeThroughEffects : public ::testing::TestWithParam<const char*> {};

TEST_P(SeeThroughEffects, WithoutACompositorTheyAreRefusedAndTheScreenStays)
{
    const QString effect = QString::fromLatin1(GetParam());
    Session s(false);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.app.start());
    ASSERT_TRUE(s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-menu-bar")));
    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("2-welcome"));
    ASSERT_TRUE(welcome) << "no welcome window; " << s.shots.folder().toStdString();
    ASSERT_TRUE(s.waitForContent(welcome->geometry));
    ASSERT_TRUE(s.statusItem()) << "no asterisk; " << s.shots.folder().toStdString();
    const Look before = look(s, welcome->geometry);

    const auto result = s.app.launchAgain({QStringLiteral("tumblers://%1/on").arg(effect)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // An effect fades in within a second: give it time to show, if it would.
    waitUntil([&] {
        const Look now = look(s, welcome->geometry);
        return distance(now.strip, before.strip) > 24 || distance(now.welcome, before.welcome) > 24;
    }, 3s);
    const QString picture = s.shot(QStringLiteral("3-%1-on").arg(effect));
    const Look after = look(s, welcome->geometry);
    EXPECT_LE(distance(after.strip, before.strip), 24) << "the menu bar changed colour: " << picture.toStdString();
    EXPECT_LE(distance(after.welcome, before.welcome), 24)
        << "the welcome window changed colour: " << picture.toStdString();
    const Colours strip = colours(s.display.grab(QRect(0, 0, 2880, 48)));
    EXPECT_GT(strip.distinct, 8) << "the menu bar is one flat colour: " << picture.toStdString();

    EXPECT_TRUE(waitUntil([&] { return unifiedLog(s.app).contains("no compositor is running"); }, 5s))
        << "the log does not say why " << effect.toStdString() << " was refused";
}

INSTANTIATE_TEST_SUITE_P(Desktop, SeeThroughEffects, ::testing::Values("spotlight", "snow"));

// With a compositor the spotlight shows: the screen round the pointer is dimmed.
TEST(SeeThroughEffectsComposited, TheSpotlightDimsTheScreen)
{
    Session s(true);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.app.start());
    ASSERT_TRUE(s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-menu-bar")));
    ASSERT_TRUE(s.statusItem()) << "no asterisk; " << s.shots.folder().toStdString();
    s.display.moveTo(QPoint(1440, 1000));
    const QColor before = colours(s.display.grab(QRect(0, 0, 2880, 48))).dominant;

    const auto result = s.app.launchAgain({QStringLiteral("tumblers://spotlight/on")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const bool dimmed = waitUntil([&] {
        const QColor now = colours(s.display.grab(QRect(0, 0, 2880, 48))).dominant;
        return luminance(now) < luminance(before) * 0.7;
    }, 10s);
    const QString picture = s.shot(QStringLiteral("2-spotlight-on"));
    EXPECT_TRUE(dimmed) << "the menu bar far from the pointer is not dimmed: " << picture.toStdString();
    EXPECT_FALSE(unifiedLog(s.app).contains("no compositor is running"));
}

// With a compositor it snows: flakes fall over the desktop, behind the windows, and leave no trail
// behind them, and turned off the desktop is as it was.
TEST(SeeThroughEffectsComposited, SnowFallsWithoutTrailsAndGoesAway)
{
    Session s(true);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.app.start());
    ASSERT_TRUE(s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-menu-bar")));
    const auto welcome = s.window(QStringLiteral("Welcome to Tumblers"), QStringLiteral("1-welcome"));
    ASSERT_TRUE(welcome) << "no welcome window; " << s.shots.folder().toStdString();
    ASSERT_TRUE(s.waitForContent(welcome->geometry));
    ASSERT_TRUE(s.statusItem()) << "no asterisk; " << s.shots.folder().toStdString();
    // The welcome window's plain ground above its picture.
    const QRect ground(welcome->geometry.topLeft() + QPoint(40, 40), QSize(welcome->geometry.width() - 80, 160));
    const QImage groundBefore = s.display.grab(ground);
    // A strip of the desktop left of the welcome window, above the pile.
    const QRect area(40, 200, 520, 1400);
    const QImage before = s.display.grab(area);
    const auto flakePixels = [&](const QImage& now) {
        int count = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                count += qGray(now.pixel(x, y)) > qGray(before.pixel(x, y)) + 40;
        return count;
    };

    EXPECT_EQ(s.app.launchAgain({QStringLiteral("tumblers://snow/on")}).exitCode, 0);
    // Flakes show, and once the window has faded in their pixels stop growing in number (a trail
    // would add to them with every frame).
    QImage first;
    int lit = 0;
    const bool falling = waitUntil([&] {
        first = s.display.grab(area);
        const int last = std::exchange(lit, flakePixels(first));
        return last > 150 && lit < last * 11 / 10;
    }, 10s);
    const QString picture = s.shot(QStringLiteral("2-snow-on"));
    ASSERT_TRUE(falling) << "no flakes over the desktop, or ever more: " << lit << " " << picture.toStdString();
    // Wait until most flakes have moved on: a trail would add to the lit pixels with every frame.
    QImage later;
    ASSERT_TRUE(waitUntil([&] {
        later = s.display.grab(area);
        int moved = 0;
        for (int y = 0; y < later.height(); ++y)
            for (int x = 0; x < later.width(); ++x)
                moved += qGray(first.pixel(x, y)) > qGray(before.pixel(x, y)) + 40
                         && qGray(later.pixel(x, y)) <= qGray(before.pixel(x, y)) + 40;
        return moved > lit / 2;
    }, 10s)) << "the flakes do not move";
    const QString second = s.shot(QStringLiteral("3-snow-later"));
    EXPECT_LT(flakePixels(later), 2 * lit + 200) << "flakes leave trails: " << second.toStdString();
    const QImage groundNow = s.display.grab(ground);
    int over = 0;
    for (int y = 0; y < groundNow.height(); ++y)
        for (int x = 0; x < groundNow.width(); ++x)
            over += qGray(groundNow.pixel(x, y)) > qGray(groundBefore.pixel(x, y)) + 40;
    EXPECT_EQ(over, 0) << "flakes over the welcome window: " << second.toStdString();

    EXPECT_EQ(s.app.launchAgain({QStringLiteral("tumblers://snow/off")}).exitCode, 0);
    const bool gone = waitUntil([&] { return flakePixels(s.display.grab(area)) < 20; }, 10s);
    const QString third = s.shot(QStringLiteral("4-snow-off"));
    EXPECT_TRUE(gone) << "flakes left on the desktop: " << third.toStdString();
}

// "Open System Settings" on the Menu Bar pane opens the simulated Mac's System Settings on
// Accessibility; its switch beside Tumblers allows it, and back in the app the pane drops its card.
TEST(SystemSettingsWindow, AllowingAccessibilityThereShowsTheMenuBarPane)
{
    Session s(false);
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(s.app.start());
    ASSERT_TRUE(s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-menu-bar")));
    ASSERT_TRUE(s.statusItem()) << "no asterisk; " << s.shots.folder().toStdString();
    const auto settings = s.openMenuBarPane(QStringLiteral("2-menu-bar-pane"));
    ASSERT_TRUE(settings) << "no settings window drawn; " << s.shots.folder().toStdString();

    // The card's button, under its sentence.
    const QColor card = s.display.pixel(Session::accessibilityCard(*settings));
    s.display.click(Session::accessibilityButton(*settings));
    const auto system = s.window(QStringLiteral("System Settings"), QStringLiteral("3-system-settings"));
    ASSERT_TRUE(system) << "the button opened no System Settings window; " << s.shots.folder().toStdString();
    ASSERT_TRUE(s.waitForContent(system->geometry));

    // The switch beside Tumblers, then Done.
    // (The pane's change below shows that the click reached the switch.)
    s.display.click(Session::systemSettingsSwitch(*system));
    s.shot(QStringLiteral("4-allowed"));
    s.display.click(Session::systemSettingsDone(*system));
    EXPECT_TRUE(s.display.waitForWindowGone(system->id)) << "Done left System Settings open";
    const bool swapped =
        waitUntil([&] { return distance(s.display.pixel(Session::accessibilityCard(*settings)), card) > 30; }, 10s);
    const QString last = s.shot(QStringLiteral("5-menu-bar-pane-allowed"));
    EXPECT_TRUE(swapped) << "the Menu Bar pane still asks for Accessibility: " << last.toStdString();
}
