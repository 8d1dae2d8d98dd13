/*
 * Drives the snow with simulated screens, power, sharing and pointer, and checks its windows, its
 * motion and what is painted. Snow owns one SnowWindow for each screen, and each of those holds a
 * far and a near layer of flakes and, for some kinds, a pile that grows. SnowView turns a window
 * at a given time into a frame, and SnowDamage compares frames in turn to find the region to
 * repaint. A rebuild replaces the windows, so tests that go on after one fetch them again.
 */
#include "kit/fake_library.h"
#include "kit/fixture.h"
#include "platform/apps/workspace.h"
#include "platform/input/event_monitors.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/power_control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/effect_windows_control.h"
#include "platform/sim/screens/screens_control.h"
#include "system/display/screen_share_watch.h"
#include "system/overlays/snow.h"
#include "system/overlays/snow_window.h"
#include "views/overlays/snow_view.h"

#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstring>
#include <numbers>

namespace tumblers {
namespace {

using namespace platform;
using namespace std::chrono_literals;

constexpr double pi = std::numbers::pi;

class SnowTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setScreens({screen(1512, 982)});
        // A fixed seed makes the random part of the snow the same on each run, so limits such as
        // flake counts do not waver.
        Snow::seedRandom(7);
    }

    static ScreenInfo screen(double width, double height) { return sim::makeScreen(1, QRectF(0, 0, width, height), 25, false); }

    // A single window without a Snow to manage it. The 12 and 250 are thickness and pile time in
    // seconds, about what an amount of 50 gives.
    static SnowWindow window(Snow::Kind kind, QPointF wind = {}, Snow::Place place = Snow::Place::desktop)
    {
        return {screen(1000, 800), place, kind, 12, 250, wind};
    }
};

TEST_F(SnowTest, TheAmountSetsThicknessPileTimeAndBirthRate)
{
    // More snow means a thicker pile that grows faster. In these rows the birth rate is the
    // thickness times 0.1512: 11.9995 gives 1.814, and 39.222 gives 5.930.
    const struct {
        double amount;
        float thickness;
        double pile;
        double rate;
    } cases[] = {{10, 4.2219f, 700, 0.638}, {20, 4.9996f, 600.05, 0.756}, {50, 11.9995f, 250.01, 1.814},
                 {80, 25.9996f, 115.39, 3.931}, {100, 39.222f, 100, 5.930}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_NEAR(Snow::thickness(c.amount), c.thickness, 1e-4);
        EXPECT_NEAR(Snow::pileSeconds(c.amount), c.pile, 0.01);
        // A new Snow for each row, with the amount set before show(), so each window is built from
        // that amount.
        Snow snow;
        snow.setAmount(c.amount);
        snow.show();
        ASSERT_EQ(snow.windows().size(), 1);
        EXPECT_NEAR(snow.windows()[0]->far.birthRate, c.rate, 0.001);
        EXPECT_NEAR(snow.windows()[0]->near.birthRate, c.rate, 0.001);
    }
}

TEST_F(SnowTest, BatteryOrLowPowerHalvesTheFallInPlace)
{
    Snow snow;
    snow.show();
    SnowWindow* window = snow.windows()[0];
    // This is the rate for an amount of 50, so a new Snow starts there. Battery and low-power mode
    // each halve it to 0.907, and together they must not make it a quarter.
    EXPECT_NEAR(window->far.birthRate, 1.814, 0.001);

    sim::setLaptopPower(true, 60);
    EXPECT_NEAR(window->far.birthRate, 0.907, 0.001) << "the power-source change thins it";
    sim::setLowPowerMode(true);
    EXPECT_NEAR(window->far.birthRate, 0.907, 0.001) << "both together still give half";
    sim::setLaptopPower(false, 60);
    EXPECT_NEAR(window->far.birthRate, 0.907, 0.001);
    sim::setLowPowerMode(false);
    EXPECT_NEAR(window->far.birthRate, 1.814, 0.001);
    ASSERT_EQ(snow.windows().size(), 1);
    EXPECT_EQ(snow.windows()[0], window) << "thinned in place, not rebuilt";
}

TEST_F(SnowTest, ShowTwiceMakesOneSetAndHideFadesThemOut)
{
    Snow snow;
    // Hiding snow that was not shown has to be harmless.
    snow.hide();
    EXPECT_FALSE(snow.isOn());
    snow.show();
    snow.show();
    EXPECT_TRUE(snow.isOn());
    EXPECT_EQ(snow.windows().size(), 1);
    // The second show() must not connect the observers again, and hide() has to drop them all, or
    // hidden snow would still react to changes.
    EXPECT_EQ(snow.observerCount(), 6);
    EXPECT_EQ(sim::effectWindows().size(), 1);
    EXPECT_TRUE(snow.hasPointerMonitor());

    snow.hide();
    EXPECT_FALSE(snow.isOn());
    EXPECT_TRUE(snow.windows().isEmpty());
    EXPECT_EQ(snow.observerCount(), 0);
    EXPECT_FALSE(snow.hasPointerMonitor());
    drain();
    // Snow lets go of its windows at once, but the fading ones live on until they are deleted. Qt
    // holds deferred deletions back when no event loop is running, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sim::effectWindows().isEmpty());
}

TEST_F(SnowTest, SharingAndSleepTakeTheWindowsAwayAndBringThemBack)
{
    testing::FakeLibrary probe(TUMBLERS_FAKE_CORE_GRAPHICS, testing::coreGraphicsPath);
    // Sets the answer of the fake library and then has the watch look at once, so no waiting is
    // needed.
    const auto share = [&](bool on) {
        probe.hook<void (*)(int)>("fakeSetScreenWatcher")(on ? 1 : 0);
        ScreenShareWatch::shared().check();
    };
    Snow snow;
    snow.show();
    ASSERT_EQ(snow.windows().size(), 1);
    // Turns null when the window is deleted, which tells closing at once from the slower fade that
    // hide() uses.
    QPointer<SnowWindow> first = snow.windows()[0];

    share(true);
    EXPECT_TRUE(snow.windows().isEmpty());
    EXPECT_FALSE(first) << "closed at once";
    EXPECT_TRUE(snow.isOn());
    EXPECT_FALSE(snow.hasPointerMonitor());
    share(false);
    ASSERT_EQ(snow.windows().size(), 1);
    EXPECT_NEAR(snow.windows()[0]->pile->scaleAt(snow.windows()[0]->time()), 0.02, 1e-6) << "a new pile, from flat";

    Q_EMIT Workspace::shared().screensDidSleep();
    EXPECT_TRUE(snow.windows().isEmpty());
    Q_EMIT Workspace::shared().screensDidWake();
    EXPECT_EQ(snow.windows().size(), 1);

    // Turned off while the displays sleep, it comes back with windows when turned on again.
    Q_EMIT Workspace::shared().screensDidSleep();
    // No wake signal comes between the two calls, so windows must not depend on one here.
    snow.hide();
    snow.show();
    EXPECT_EQ(snow.windows().size(), 1);
}

TEST_F(SnowTest, PlaceAndKindRebuildOnAChangeOnly)
{
    Snow snow;
    snow.show();
    const SnowWindow* first = snow.windows()[0];
    // This is the kind a new Snow already has, so its window has to stay.
    snow.setKind(Snow::Kind::snow);
    EXPECT_EQ(snow.windows()[0], first);
    snow.setKind(Snow::Kind::stars);
    ASSERT_EQ(snow.windows().size(), 1);
    EXPECT_EQ(snow.windows()[0]->kind(), Snow::Kind::stars);
    snow.setPlace(Snow::Place::windows);
    // In this place the snow falls in front of the apps and the Dock; on the desktop it stays just
    // above the icons.
    EXPECT_EQ(snow.windows()[0]->window().level(), EffectWindow::levelForKey(WindowLevelKey::dock) + 1);

    sim::setScreens({screen(1512, 982), sim::makeScreen(2, QRectF(1512, 0, 1920, 1080), 25, false)});
    drain();
    EXPECT_EQ(snow.windows().size(), 2) << "a new arrangement remakes them";
}

TEST_F(SnowTest, GustsStartOnlyWithWindows)
{
    Snow snow;
    snow.setGusty(true);
    // Gusts are switched on, but there is nothing to swing yet, so the task has to wait for
    // show().
    EXPECT_FALSE(snow.hasGustTask());
    snow.show();
    EXPECT_TRUE(snow.hasGustTask());
    snow.setGusty(false);
    EXPECT_FALSE(snow.hasGustTask());
    snow.setGusty(true);
    EXPECT_TRUE(snow.hasGustTask());

    // The first comes 8 to 20 s on and swings both layers.
    SnowWindow* window = snow.windows()[0];
    // 7.9 s is just short of the earliest gust, and 7.9 + 12.2 = 20.1 s is just past the latest,
    // so the test holds whatever delay was drawn.
    advance(7900ms);
    EXPECT_EQ(window->far.swings(), 0);
    advance(12200ms);
    EXPECT_GE(window->far.swings(), 1);
    EXPECT_EQ(window->near.swings(), window->far.swings());
    snow.hide();
    EXPECT_FALSE(snow.hasGustTask());
}

TEST_F(SnowTest, AFastFlickGustsAtMostEveryPointSixSeconds)
{
    Snow snow;
    snow.show();
    SnowWindow* window = snow.windows()[0];
    // The time is handed to moved() directly, so the speed comes from these numbers and not from
    // the clock.
    const auto flick = [&](double x, double t) {
        sim::setPointer({x, 300});
        snow.moved(t);
    };
    // Speed needs two samples, so this one only sets the starting point.
    flick(0, 10.00);
    flick(300, 10.05); // 6000 pt/s
    EXPECT_EQ(window->far.swings(), 1);
    flick(600, 10.10);
    flick(900, 10.15);
    EXPECT_EQ(window->far.swings(), 1) << "within 0.6 s of the last";
    // This step is slow, 100 points in 0.55 s. The next covers 200 points in 0.05 s, or 4000 pt/s,
    // and comes 0.7 s after the gust at 10.05, so it counts.
    flick(1000, 10.70);
    flick(1200, 10.75);
    EXPECT_EQ(window->far.swings(), 2);
    flick(1250, 11.50);
    flick(1300, 11.52); // 2500 pt/s
    EXPECT_EQ(window->far.swings(), 3);
    flick(1310, 12.50);
    // 30 points in 0.02 s. With the 2500 pt/s above, this puts the threshold between 1500 and
    // 2500.
    flick(1340, 12.52); // 1500 pt/s: too slow
    EXPECT_EQ(window->far.swings(), 3);

    // The first event after the monitor is installed never gusts.
    snow.hide();
    // Showing again installs a new monitor, which must not measure speed from the last position of
    // the old one.
    snow.show();
    window = snow.windows()[0];
    sim::movePointerInOtherApp({0, 300});
    EXPECT_EQ(window->far.swings(), 0);
}

TEST_F(SnowTest, TheWindowIsClickThroughAndLeftOutOfCaptures)
{
    const SnowWindow snow = window(Snow::Kind::snow);
    const EffectWindow& w = snow.window();
    // One level above the desktop cover, which stands at the icons + 1, so snow falls in front of
    // it.
    EXPECT_EQ(w.level(), EffectWindow::levelForKey(WindowLevelKey::desktopIcon) + 2);
    EXPECT_EQ(w.sharingType(), 0);
    EXPECT_TRUE(w.ignoresMouseEvents());
    EXPECT_FALSE(w.isOpaque());
    EXPECT_FALSE(w.hasShadow());
    EXPECT_EQ(w.collectionBehavior(), 0x51u);
}

TEST_F(SnowTest, OnlySnowAndFlakesPileUp)
{
    for (const Snow::Kind kind : {Snow::Kind::snow, Snow::Kind::flakes, Snow::Kind::stars, Snow::Kind::confetti}) {
        SCOPED_TRACE(int(kind));
        const SnowWindow snow = window(kind);
        EXPECT_EQ(snow.pile.has_value(), Snow::drifts(kind));
    }
    const SnowWindow snow = window(Snow::Kind::snow);
    for (const QPointF& p : snow.pile->outline) {
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 24.7 + 1e-9);
    }
    // 250 is the pile time passed in by window(), so growth is complete at this moment.
    EXPECT_NEAR(snow.pile->scaleAt(snow.pile->growStart + 250), 1, 1e-9);
}

TEST_F(SnowTest, TheWindAimsTheEmitterLineAndEveryCell)
{
    // Wind is first held within −1 to 1 on each axis, so (−3, −4) acts as (−1, −1). The rows then
    // follow centre = 0.5 − 0.32x, length = 1.3 + 0.7|x| and speed = 1 − 0.5y. A wind blowing
    // right moves the line left and widens it, so that flakes carried sideways still cover the
    // screen.
    const struct {
        QPointF wind;
        double centre, length, speedFactor, xPush;
    } cases[] = {{{0, 0}, 0.5, 1.3, 1, 0}, {{1, 0}, 0.18, 2.0, 1, 1}, {{0, 1}, 0.5, 1.3, 0.5, 0},
                 {{0, -1}, 0.5, 1.3, 1.5, 0}, {{-3, -4}, 0.82, 2.0, 1.5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.wind.x()).arg(c.wind.y()).toStdString());
        const SnowWindow snow = window(Snow::Kind::flakes, c.wind);
        EXPECT_NEAR(snow.far.emitterPosition.x(), c.centre * 1000, 1e-9);
        // The y axis runs up, so the flakes start 20 points above the top of the 800-point screen.
        EXPECT_NEAR(snow.far.emitterPosition.y(), 820, 1e-9);
        EXPECT_NEAR(snow.near.emitterWidth, c.length * 1000, 1e-9);
        for (auto [layer, list] : {std::pair{&snow.far, &snow.farFlakes}, std::pair{&snow.near, &snow.nearFlakes}}) {
            for (const SnowWindow::Flake& flake : *list) {
                const EmitterCell* cell = layer->cell(flake.name);
                ASSERT_TRUE(cell);
                EXPECT_NEAR(cell->velocity, flake.speed * c.speedFactor, 1e-9);
                EXPECT_NEAR(cell->yAcceleration, flake.gravity * c.speedFactor, 1e-9);
                // Only the push follows the wind; the drift is the flake's own and stays in still
                // air.
                EXPECT_NEAR(cell->xAcceleration, flake.push * c.xPush + flake.drift, 1e-9);
                // −π/2 points straight down. A full side wind tilts this by 0.2 radians towards
                // the side it blows to.
                EXPECT_NEAR(cell->emissionLongitude, -pi / 2 + 0.2 * c.xPush, 1e-9);
            }
        }
    }
}

TEST_F(SnowTest, ConfettiCellsAreNamedByColour)
{
    const SnowWindow snow = window(Snow::Kind::confetti);
    QStringList far, near;
    for (const auto& flake : snow.farFlakes)
        far << flake.name;
    for (const auto& flake : snow.nearFlakes)
        near << flake.name;
    // Cells are looked up by name within their layer, so each colour needs a name of its own.
    EXPECT_EQ(far, (QStringList{"far0", "far1", "far2", "far3", "far4"}));
    EXPECT_EQ(near, (QStringList{"near0", "near1", "near2", "near3", "near4"}));
    // The same colour is fainter in the far layer than in the near one.
    EXPECT_NEAR(snow.far.cell("far3")->color.alphaF(), 0.75, 0.01);
    EXPECT_NEAR(snow.near.cell("near3")->color.alphaF(), 1, 0.01);
}

TEST_F(SnowTest, AGustSwingsBothLayersAsideAndBack)
{
    SnowWindow snow = window(Snow::Kind::snow);
    const double start = snow.time();
    snow.gust(-1);
    // A swing peaks at 15 percent of its length and is back at 0 by its end. The far layer takes
    // 3.2 s and peaks at 0.48 s; the near one takes 2.6 s, peaks at 0.39 s and moves further, as
    // closer things do.
    EXPECT_NEAR(snow.far.translationX(start + 0.15 * 3.2), -40, 1e-6);
    EXPECT_NEAR(snow.near.translationX(start + 0.15 * 2.6), -110, 1e-6);
    EXPECT_NEAR(snow.far.translationX(start + 3.2), 0, 1e-6);
    EXPECT_NEAR(snow.near.translationX(start + 2.6), 0, 1e-6);
    // No time has passed since the first gust, so both peaks fall together: 2 × −110 = −220.
    snow.gust(-1);
    EXPECT_NEAR(snow.near.translationX(start + 0.15 * 2.6), -220, 1e-6) << "overlapping gusts add up";
}

TEST_F(SnowTest, ACoveredWindowPausesAndGoesOnWhereItStopped)
{
    SnowWindow snow = window(Snow::Kind::snow);
    advance(2s);
    const double before = snow.time();
    snow.window().setOcclusionVisible(false);
    EXPECT_TRUE(snow.isPaused());
    advance(30s);
    EXPECT_NEAR(snow.time(), before, 1e-9);
    snow.window().setOcclusionVisible(true);
    EXPECT_FALSE(snow.isPaused());
    // The 30 s spent covered must not be added on return, or all the flakes would jump.
    EXPECT_NEAR(snow.time(), before, 1e-9);
    advance(1s);
    EXPECT_NEAR(snow.time(), before + 1, 1e-9);
}

TEST_F(SnowTest, ThePreRollFillsTheScreenAndFlakesLeaveBelowIt)
{
    SnowWindow snow = window(Snow::Kind::snow, {0, 0});
    // Both layers are brought up to the present before the flake positions are read.
    snow.far.step(snow.time());
    snow.near.step(snow.time());
    const QList<QPointF> far = snow.far.positions();
    ASSERT_GT(far.size(), 50);
    double lowest = 1e9;
    for (const QPointF& p : far)
        lowest = std::min(lowest, p.y());
    EXPECT_LT(lowest, 100) << "40 s of fall reach the bottom at once";
    // A flake is let go only a little below the bottom edge at y 0, so that it does not vanish
    // while still in sight.
    EXPECT_GE(lowest, -40) << "those below the screen are dropped";
}

TEST_F(SnowTest, AViewPaintsTheFlakesAndStopsWhenCovered)
{
    Snow snow;
    snow.show();
    SnowWindow* window = snow.windows()[0];
    auto* view = qobject_cast<SnowView*>(window->window().contentView());
    ASSERT_TRUE(view);
    QImage image(1512, 982, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SnowView::paintFrame(painter, *window, window->time(), SnowView::pileImage(*window, 1));
    painter.end();
    int lit = 0;
    // Looks at one pixel in 16, 378 × 246 of them, which is plenty to tell a painted frame from an
    // empty one.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            lit += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(lit, 100);
}

// A frame painted over the last one only where it changed, as the view paints its window, is the
// frame painted whole: no flake leaves a trail or is cut, and the pile keeps its shape while it grows
// and while flakes pass over it. In light snow that is a small part of the screen.
TEST_F(SnowTest, AFramePaintedWhereItChangedIsTheFramePaintedWhole)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        SnowWindow snow(screen(600, 400), Snow::Place::desktop, Snow::Kind::flakes, Snow::thickness(60), 100, {0.3, 1});
        ASSERT_TRUE(snow.pile);
        const QSize size(600, 400);
        const QImage pile = SnowView::pileImage(snow, ratio);
        const auto blank = [&] {
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            // With the ratio set, painters work in points, so the same frame and region fit both
            // 600 × 400 and 1200 × 800 pixels.
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            return image;
        };
        // Carried from step to step and only patched, as a window's contents are, so any mistake
        // in the region stays visible in it.
        QImage shown = blank();
        SnowDamage damage;
        SnowFrame frame;
        // From the pile's first rows, through its growth a row at a time, to a grown pile with flakes
        // passing over it.
        double time = snow.pile->growStart + 0.5;
        SnowView::composeFrame(snow, time, ratio, pile, frame);
        // There is no earlier frame to compare with, so the result is unused; the call makes this
        // frame the one the next is compared with.
        damage.advance(frame, size, ratio);
        {
            // Kept in a block of its own so that the painter has ended before the image is painted
            // or read again.
            QPainter painter(&shown);
            SnowView::drawFrame(painter, frame);
        }
        // Normal frame intervals and short stalls, then 40 steps from 0.3 to 2.25 s. Last come
        // jumps of 40 and 200 s, which carry the pile past its 100 s of growth, each followed by a
        // short step.
        std::vector<double> steps{1.0 / 60, 1.0 / 60, 0.05, 0.5, 3.0};
        for (int i = 0; i < 40; ++i)
            steps.push_back(0.3 + i * 0.05);
        steps.insert(steps.end(), {40.0, 1.0 / 60, 200.0, 1.0 / 60, 0.1});
        for (const double step : steps) {
            time += step;
            SCOPED_TRACE(time);
            SnowView::composeFrame(snow, time, ratio, pile, frame);
            const QRegion changed = damage.advance(frame, size, ratio);
            {
                QPainter painter(&shown);
                // Source mode replaces the old pixels with transparent ones. Under the usual
                // blending, filling with a transparent colour would change nothing.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& rect : changed)
                    painter.fillRect(rect, Qt::transparent);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                // Drawing keeps to the region just cleared. A translucent flake painted a second
                // time over itself outside it would come out denser than in the whole frame.
                SnowView::drawFrame(painter, frame, &changed);
            }
            QImage whole = blank();
            {
                QPainter painter(&whole);
                SnowView::drawFrame(painter, frame);
            }
            // Two empty frames would match as well, so there have to be flakes for the comparison
            // to mean anything.
            ASSERT_GT(frame.draws.size(), 10u);
            int differing = 0;
            // Rows are compared byte by byte, which is exact because 32-bit pixels leave no
            // padding at the end of a row.
            for (int y = 0; y < whole.height(); ++y)
                differing += std::memcmp(whole.constScanLine(y), shown.constScanLine(y), std::size_t(whole.bytesPerLine())) != 0;
            ASSERT_EQ(differing, 0) << "rows differ";
            // Over longer steps most flakes move far and the changed area may rightly be large, so
            // only steps close to a real frame are held to a quarter of the screen, 60,000 square
            // points.
            if (step < 0.1) {
                double area = 0;
                for (const QRect& rect : changed)
                    area += double(rect.width()) * rect.height();
                EXPECT_LT(area, 0.25 * size.width() * size.height()) << "light snow repaints a part of the screen";
            }
        }
    }
}

// The last flakes gone and the pile grown, nothing is repainted.
TEST_F(SnowTest, NothingIsRepaintedOnceTheFlakesAreGoneAndThePileIsGrown)
{
    SnowWindow snow(screen(600, 400), Snow::Place::desktop, Snow::Kind::snow, Snow::thickness(20), 100, {});
    ASSERT_TRUE(snow.pile);
    const QImage pile = SnowView::pileImage(snow, 2);
    SnowDamage damage;
    SnowFrame frame;
    // Ten seconds after the pile is full, so nothing but flakes can still change.
    const double grown = snow.pile->growStart + snow.pile->growSeconds + 10;
    SnowView::composeFrame(snow, grown, 2, pile, frame);
    damage.advance(frame, {600, 400}, 2);
    // Without cells neither layer has flakes left. The next frame then differs only where the old
    // ones have to be wiped away, and the one after that not at all.
    snow.far.setCells({});
    snow.near.setCells({});
    SnowView::composeFrame(snow, grown + 1, 2, pile, frame);
    EXPECT_FALSE(damage.advance(frame, {600, 400}, 2).isEmpty()) << "where the last flakes were";
    SnowView::composeFrame(snow, grown + 2, 2, pile, frame);
    EXPECT_TRUE(damage.advance(frame, {600, 400}, 2).isEmpty());
}

// A change in a few pieces is repainted as it is; one in many pieces, or over most of the screen, is
// repainted whole.
TEST_F(SnowTest, AChangeInManyPiecesOrOverMostOfTheScreenRepaintsItWhole)
{
    const QRect screenRect(0, 0, 1000, 800);
    // 3200 squares of 3 × 3 with gaps on all sides, so none of them join. They cover 28,800 of
    // 800,000 points, under 4 percent, so it is their number and not their area that calls for a
    // full repaint.
    QRegion many;
    for (int i = 0; i < 3200; ++i)
        many += QRect((i % 150) * 6, (i / 150) * 10, 3, 3);
    const struct {
        const char* name;
        QRegion changed;
        // The last case is the reverse of the many pieces: one rectangle, but over 700 of 800
        // rows, or 87.5 percent.
        QRegion repainted;
    } cases[] = {
        {"nothing", QRegion(), QRegion()},
        {"a few pieces", QRegion(10, 10, 50, 50) + QRegion(500, 400, 40, 40), QRegion(10, 10, 50, 50) + QRegion(500, 400, 40, 40)},
        {"many pieces", many, QRegion(screenRect)},
        {"most of the screen", QRegion(0, 0, 1000, 700), QRegion(screenRect)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnowDamage::repaintOf(c.changed, screenRect), c.repainted) << c.name;
}

TEST_F(SnowTest, TheMergedRegionCoversEachRectangleWithinTheScreen)
{
    const QRect screenRect(0, 0, 1512, 982);
    // Two rectangles hang over the edges, two overlap near x 130, one is a single point and one
    // lies wholly off the screen.
    const std::vector<QRect> rects{QRect(-5, -5, 10, 10), QRect(1500, 970, 50, 50), QRect(700, 300, 1, 1),
                                   QRect(100, 100, 40, 3), QRect(2000, 100, 10, 10), QRect(130, 98, 8, 30)};
    SnowDamage damage;
    const QRegion region = damage.merged(rects, screenRect);
    // The region may take in more than the rectangles, so the check is only that no visible part
    // of them is missing.
    for (const QRect& rect : rects)
        EXPECT_TRUE((QRegion(rect.intersected(screenRect)) - region).isEmpty()) << rect.x();
    EXPECT_TRUE((region - QRegion(screenRect)).isEmpty()) << "nothing outside the screen";
    EXPECT_TRUE(damage.merged({}, screenRect).isEmpty()) << "nothing left of the last call";
}

} // namespace
} // namespace tumblers
