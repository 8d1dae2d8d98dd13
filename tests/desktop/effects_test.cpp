// The screen effects drawn in see-through windows (spotlight, snow) on a display without a compositor:
// they never black the screen out. Turned on by a link, they are refused, and the menu bar and the
// welcome window look as they did; the simulated Mac's log says why. With a compositor the spotlight
// dims the screen as it should.

#include "desktop.h"

#include <QFile>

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
