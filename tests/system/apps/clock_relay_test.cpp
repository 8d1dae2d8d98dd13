/*
 * Checks the handling of clicks on the menu bar clock: on the relay alone, on its event tap, and
 * through MenuBarIcons. A plain press is swallowed and reported to a callback; MenuBarIcons then
 * gives up its menu bar assertion, posts the click again 350 ms after the press and takes the
 * assertion back later. The posted events carry a marker that lets them through, or the relay
 * would swallow its own click. Tap events arrive on the relay's thread, while the timing runs on
 * the simulated clock, so the tests drain() to let work handed over take effect.
 */
#include "menu_bar_fixture.h"

#include "kit/taps.h"
#include "platform/screens/screens.h"
#include "platform/sim/input/event_taps_control.h"
#include "system/apps/clock_relay.h"

#include <atomic>
#include <thread>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using namespace platform::eventType;
namespace flag = platform::eventFlag;

// The frame spans x from 1300 to 1420 and y from 0 to 25, so 1350 lies on the clock and 900 beside
// it.
const QRectF clockFrame(1300, 0, 120, 25);
const QPointF onClock(1350, 12);
const QPointF offClock(900, 12);

class ClockRelayTest : public testing::MenuBarTest {};

// One event fed to the relay with the verdict expected of it. A true verdict lets the event go on
// to the system, false swallows it.
struct Step {
    qint64 afterMs; // time since the step before
    quint32 type;
    QPointF at;
    quint64 flags;
    bool marked;
    bool passes;
};

Step swallowed(qint64 afterMs, quint32 type, const QPointF& at, quint64 flags = 0)
{
    return {afterMs, type, at, flags, false, false};
}

Step passed(qint64 afterMs, quint32 type, const QPointF& at, quint64 flags = 0, bool marked = false)
{
    return {afterMs, type, at, flags, marked, true};
}

TEST_F(ClockRelayTest, APlainPressOnTheClockAndItsReleaseAreSwallowed)
{
    struct Case {
        const char* name;
        QList<QRectF> frames;
        QList<Step> steps;
    };
    // A swallowed press opens a window of one second for its release: 500 ms falls inside, 1200 ms
    // outside. One release uses the window up. A press that passes, with a modifier or elsewhere,
    // closes it too, so the release after it passes although it comes only 200 ms after the first
    // press.
    const QList<Case> cases = {
        {"press, release within the second",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), swallowed(500, leftMouseUp, onClock)}},
        {"a late release passes",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(1200, leftMouseUp, onClock)}},
        {"one release per press",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), swallowed(100, leftMouseUp, onClock),
          passed(100, leftMouseUp, onClock)}},
        {"command",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(100, leftMouseDown, onClock, flag::command),
          passed(100, leftMouseUp, onClock)}},
        {"option",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(100, leftMouseDown, onClock, flag::option),
          passed(100, leftMouseUp, onClock)}},
        {"control",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(100, leftMouseDown, onClock, flag::control),
          passed(100, leftMouseUp, onClock)}},
        {"shift",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(100, leftMouseDown, onClock, flag::shift),
          passed(100, leftMouseUp, onClock)}},
        {"a press elsewhere clears the window",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock), passed(100, leftMouseDown, offClock),
          passed(100, leftMouseUp, onClock)}},
        {"a release without a press", {clockFrame}, {passed(0, leftMouseUp, onClock)}},
        {"marked events pass",
         {clockFrame},
         {passed(0, leftMouseDown, onClock, 0, true), passed(10, leftMouseUp, onClock, 0, true)}},
        {"no frames", {}, {passed(0, leftMouseDown, onClock), passed(10, leftMouseUp, onClock)}},
        {"caps lock is not a modifier that counts",
         {clockFrame},
         {swallowed(0, leftMouseDown, onClock, flag::capsLock)}},
    };
    for (const Case& c : cases) {
        QList<QPointF> clicks;
        // Each case gets a fresh relay, so that no window left open by one case reaches the next.
        ClockRelay relay([&](QPointF at) { clicks.append(at); });
        relay.setFrames(c.frames);
        int swallowedPresses = 0;
        for (const Step& step : c.steps) {
            // The clock moves before the event is made, so a step's time counts from the step
            // before it.
            advance(Duration(step.afterMs));
            platform::InputEvent event = platform::InputEvent::mouse(step.type, step.at, step.flags);
            if (step.marked)
                event.userData = ClockRelay::ownEventMarker;
            EXPECT_EQ(relay.handle(step.type, event), step.passes) << c.name;
            if (step.type == leftMouseDown && !step.passes)
                ++swallowedPresses;
        }
        // The callback runs once for each swallowed press and gets the place of that press.
        // Swallowed releases and passed events do not call it.
        EXPECT_EQ(clicks.size(), swallowedPresses) << c.name;
        for (const QPointF& at : clicks)
            EXPECT_EQ(at, onClock) << c.name;
    }
}

TEST_F(ClockRelayTest, TheTapRunsOnItsNamedThreadOnceAndStopLeavesNoThread)
{
    // Stopping a relay that was never started must return, with no thread to join.
    ClockRelay never([](QPointF) {});
    never.stop();

    // The callback runs on the tap's thread while the test reads the count, hence the atomic.
    std::atomic<int> clicks = 0;
    ClockRelay relay([&](QPointF) { ++clicks; });
    relay.setFrames({clockFrame});
    relay.start();
    // A second start must not add another tap or thread.
    relay.start();
    ASSERT_TRUE(testing::tapsRun());
    ASSERT_EQ(sim::taps().size(), 1);
    EXPECT_EQ(sim::taps()[0].thread, "Tumblers clock relay");
    EXPECT_EQ(sim::taps()[0].mask, platform::eventMaskBit(leftMouseDown) | platform::eventMaskBit(leftMouseUp));
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseDown, onClock)));
    EXPECT_EQ(clicks, 1);

    // A tap the system disabled is enabled again.
    sim::disableTaps(tapDisabledByTimeout);
    ASSERT_EQ(sim::taps().size(), 1);
    EXPECT_TRUE(sim::taps()[0].enabled);

    relay.stop();
    EXPECT_FALSE(relay.isRunning());
    EXPECT_TRUE(sim::taps().isEmpty());
    // The press that was swallowed above now passes, as no tap is left to stop it.
    EXPECT_TRUE(testing::passes(platform::InputEvent::mouse(leftMouseDown, onClock)));

    // A relay dropped while it runs stops first.
    {
        ClockRelay dropped([](QPointF) {});
        dropped.start();
        ASSERT_TRUE(testing::tapsRun());
    }
    EXPECT_TRUE(sim::taps().isEmpty());
}

class ClockClickTest : public testing::MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        sim::installMenuBar();
        // One icon is stored as hidden before the icons are shown, so that showing them takes the
        // assertion and starts the relay with the clock's frame.
        store("menuBarSections", QVariantMap{{"com.northpeak.Lantern", "hidden"}});
        icons = std::make_unique<MenuBarIcons>();
        icons->show();
        ASSERT_TRUE(testing::tapsRun());
        ASSERT_NE(icons->clockRelay(), nullptr);
        ASSERT_EQ(icons->clockRelay()->frames().size(), 1);
        // The point comes from the relay's own frame, so the tests do not depend on where the bar
        // places the clock.
        clockAt = icons->clockRelay()->frames().first().center();
    }

    // filter() matches substrings, and "invalidate" does not contain "activate", so this counts
    // the times the assertion was taken and not its releases.
    int activations() const { return int(sim::menuBarAssertions().filter("activate").size()); }

    std::unique_ptr<MenuBarIcons> icons;
    QPointF clockAt;
};

TEST_F(ClockClickTest, APressOnTheClockIsPostedAgainWithoutTheAssertionWhichComesBackAfter)
{
    ASSERT_EQ(activations(), 1);
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseDown, clockAt)));
    // The press was seen on the relay's thread; its effect on the assertion comes about here.
    drain();
    EXPECT_EQ(sim::menuBarAssertions().last(), "invalidate 1");
    advance(349ms);
    EXPECT_TRUE(sim::postedMouseEvents().isEmpty());
    // 0.35 s after the press the click comes again, marked, passes the tap and opens the clock's menu.
    advance(1ms);
    const QList<platform::MouseEvent> posted = sim::postedMouseEvents();
    ASSERT_EQ(posted.size(), 2);
    for (const platform::MouseEvent& event : posted) {
        EXPECT_EQ(event.location, clockAt);
        EXPECT_EQ(event.userData, ClockRelay::ownEventMarker);
    }
    EXPECT_EQ(posted[0].type, leftMouseDown);
    EXPECT_EQ(posted[1].type, leftMouseUp);
    EXPECT_EQ(sim::openMenuOwner(), "com.apple.menuextra.clock");
    // The clock sits at the bar's right end: its menu stays on the screen.
    const auto windows = platform::WindowServer::windowsOnScreen(false);
    ASSERT_TRUE(windows.has_value());
    bool found = false;
    for (const QVariant& window : *windows) {
        const QVariantMap description = window.toMap();
        // The window list holds other windows too, so the menu is picked out by its number.
        if (description.value(QLatin1String(platform::windowKey::number)).toLongLong() != *sim::openMenuWindow())
            continue;
        found = true;
        const QVariantMap bounds = description.value(QLatin1String(platform::windowKey::bounds)).toMap();
        EXPECT_LE(bounds.value("X").toDouble() + bounds.value("Width").toDouble(),
                  platform::Screens::main()->frame.right());
    }
    EXPECT_TRUE(found);
    // The user's own release, within the second, is swallowed.
    advance(150ms);
    // This is 350 + 150 = 500 ms after the press. The relay's own marked release has already gone
    // through without using up the window.
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseUp, clockAt)));
    EXPECT_EQ(activations(), 1);
    // 500 + 549 is 1049 ms after the press, still one too early. The assertion is taken again at
    // 1050 ms, 700 ms after the click was posted, and the open menu survives that.
    advance(549ms);
    EXPECT_EQ(activations(), 1);
    advance(1ms);
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(sim::openMenuOwner(), "com.apple.menuextra.clock");
}

TEST_F(ClockClickTest, TwoPressesWithinASecondMakeOneNewAssertionAndNoneAfterRelease)
{
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseDown, clockAt)));
    advance(300ms);
    // The second press comes before the first click is posted at 350 ms. Both presses get their
    // click, two events each, but the assertion is taken only once more, so the count goes from 1
    // to 2.
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseDown, clockAt)));
    advance(3s);
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(sim::postedMouseEvents().size(), 4);

    // Released while a click is on its way: nothing is posted and nothing taken again.
    EXPECT_FALSE(testing::passes(platform::InputEvent::mouse(leftMouseDown, clockAt)));
    drain();
    // No simulated time has passed since the press, so its click is still waiting when the icons
    // are hidden.
    icons->hide();
    EXPECT_TRUE(sim::taps().isEmpty());
    advance(3s);
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(sim::postedMouseEvents().size(), 4);
}

TEST_F(ClockClickTest, PressesFromAnotherThreadWhileHidingIsHeldAndReleasedInALoop)
{
    // Every stop joins the relay's thread, so a press on its way never meets a freed relay.
    std::atomic<bool> done = false;
    std::atomic<int> sent = 0;
    // The verdicts are ignored, because a press may fall between a hide() and the next show(),
    // when no tap is there.
    std::thread presser([&] {
        while (!done) {
            testing::passes(platform::InputEvent::mouse(leftMouseDown, clockAt));
            testing::passes(platform::InputEvent::mouse(leftMouseUp, clockAt));
            ++sent;
        }
    });
    for (int round = 0; round < 40; ++round) {
        icons->hide();
        EXPECT_EQ(icons->clockRelay(), nullptr);
        icons->show();
        ASSERT_NE(icons->clockRelay(), nullptr);
        // Lets the work that presses have queued run between rounds, when the relay that queued it
        // may already be replaced.
        drain();
    }
    // The rounds may end before the other thread has done much, so at least 40 pairs are waited
    // for while the queue is kept moving.
    while (sent < 40)
        drain();
    // The flag must be set before join(), or the thread's loop would never end.
    done = true;
    presser.join();
    drain();
    icons->hide();
    EXPECT_TRUE(sim::taps().isEmpty());
}

} // namespace
} // namespace tumblers
