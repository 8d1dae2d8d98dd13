/*
 * Checks that a resting pointer is hidden after a chosen delay and comes back when it moves. The
 * hider polls every 200 ms, so the tests advance the clock in matching steps. The simulated hide
 * count is a balance of hides and shows: 1 is hidden, 0 is visible, and other values would mean an
 * unmatched call. A fake CoreGraphics library stands behind the hider and can refuse the request
 * it depends on.
 */
#include "kit/fake_library.h"
#include "kit/fixture.h"
#include "platform/sim/control.h"
#include "support/tumbler_error.h"
#include "system/input/pointer_hider.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;

class PointerHiderTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        graphics = std::make_unique<testing::FakeLibrary>(TUMBLERS_FAKE_CORE_GRAPHICS, testing::coreGraphicsPath);
        sim::setPointer({300, 200});
    }
    // Declared before the hider and so destroyed after it, which keeps the library in place for
    // the hider's own clean-up.
    std::unique_ptr<testing::FakeLibrary> graphics;
    PointerHider hider;
};

TEST_F(PointerHiderTest, ARestingPointerHidesAfterTheDelayAndShowsWhenItMoves)
{
    hider.setDelay(PointerHider::Delay::two);
    hider.start();
    EXPECT_TRUE(hider.isOn());
    // With a delay of 2 s, nothing happens at 1800 ms and the poll at 2000 ms hides. The further 5
    // s must not add a second hide, which a single show couldn't undo.
    advance(1800ms);
    EXPECT_EQ(sim::pointerHideCount(), 0);
    advance(200ms);
    EXPECT_EQ(sim::pointerHideCount(), 1);
    advance(5s);
    EXPECT_EQ(sim::pointerHideCount(), 1);

    // One point of movement is enough, and the next poll shows the pointer.
    sim::setPointer({301, 200});
    advance(200ms);
    EXPECT_EQ(sim::pointerHideCount(), 0);
    EXPECT_FALSE(hider.isHidden());
    // The wait starts again from the movement.
    advance(1800ms);
    EXPECT_EQ(sim::pointerHideCount(), 0);
    advance(200ms);
    EXPECT_EQ(sim::pointerHideCount(), 1);

    // Stopping while hidden must show the pointer. The second stop() must not show it again, which
    // would upset the balance.
    hider.stop();
    EXPECT_EQ(sim::pointerHideCount(), 0);
    EXPECT_FALSE(hider.isOn());
    hider.stop();
    EXPECT_EQ(sim::pointerHideCount(), 0);
}

TEST_F(PointerHiderTest, AHeldButtonKeepsThePointerAndANewDelayCountsAtTheNextPoll)
{
    hider.setDelay(PointerHider::Delay::two);
    hider.start();
    // The pointer rests for 10 s, five times the delay, but the held button counts as use.
    sim::setPointer({300, 200}, true);
    advance(10s);
    EXPECT_EQ(sim::pointerHideCount(), 0);

    sim::setPointer({300, 200}, false);
    hider.setDelay(PointerHider::Delay::ten);
    advance(5s);
    EXPECT_EQ(sim::pointerHideCount(), 0);
    // The pointer has rested for 5 s: too short for ten, long enough for two. The new delay is
    // compared with the rest so far, so the next poll hides without a fresh wait.
    hider.setDelay(PointerHider::Delay::two);
    advance(200ms);
    EXPECT_EQ(sim::pointerHideCount(), 1);

    hider.start(); // one timer still: one hide, one show
    advance(1s);
    hider.stop();
    EXPECT_EQ(sim::pointerHideCount(), 0);
}

TEST_F(PointerHiderTest, AWindowServerThatRefusesKeepsItOff)
{
    graphics->hook<void (*)(int)>("fakeRefuseConnectionProperty")(1);
    for (int i = 0; i < 2; ++i) {
        const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { hider.start(); });
        ASSERT_TRUE(error) << "no error";
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        EXPECT_EQ(error->errorDescription(), QString("macOS didn't accept the change."));
    }
    EXPECT_FALSE(hider.isOn());
    // Asked once for the run.
    graphics->hook<void (*)(int)>("fakeRefuseConnectionProperty")(0);
    // The fake would accept now, yet start() still throws: the first refusal is remembered, and
    // the count of 0 confirms that no new request succeeded.
    EXPECT_THROW(hider.start(), TumblerError);
    EXPECT_EQ(graphics->hook<int (*)()>("fakeConnectionPropertySets")(), 0);
}

TEST_F(PointerHiderTest, DelaysAreTheirSeconds)
{
    // The enumerators' values are the seconds themselves, so casting one back gives the input.
    // Numbers between or outside them give nothing and aren't rounded.
    for (const qint64 seconds : {2, 3, 5, 10})
        EXPECT_EQ(qint64(*PointerHider::delayFromSeconds(seconds)), seconds);
    for (const qint64 seconds : {0, 4, 7, 11})
        EXPECT_FALSE(PointerHider::delayFromSeconds(seconds));
}

} // namespace
} // namespace tumblers
