/*
 * Checks that F18, held down, turns other keys into combinations with Shift, Control, Option and
 * Command. Events go through a simulated tap, and sim::inject() gives back the event as an app
 * would receive it, or nothing if it was swallowed. The held state lasts from F18's key-down to
 * its key-up, or to stop().
 */
#include "kit/fixture.h"
#include "kit/taps.h"
#include "platform/sim/control.h"
#include "support/tumbler_error.h"
#include "system/input/hyper_key.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::InputEvent;
namespace flag = platform::eventFlag;
namespace key = platform::keyCode;

class HyperKeyTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
    }
    HyperKey hyper;
};

TEST_F(HyperKeyTest, F18AddsTheFourModifiersToOtherKeysAndReachesNoApp)
{
    hyper.start();
    ASSERT_TRUE(testing::tapsRun());
    EXPECT_EQ(sim::taps().first().thread, "Tumblers hyper key");
    constexpr quint64 all = flag::shift | flag::control | flag::option | flag::command;

    EXPECT_FALSE(sim::inject(InputEvent::key(key::f18, true)));
    // Shift was already down and is merged, not toggled, so the result has exactly the four flags.
    // The key-up gets them too, which keeps the app's view of the pair consistent.
    EXPECT_EQ(sim::inject(InputEvent::key(key::k, true, flag::shift)), InputEvent::key(key::k, true, all));
    EXPECT_EQ(sim::inject(InputEvent::key(key::k, false)), InputEvent::key(key::k, false, all));
    EXPECT_FALSE(sim::inject(InputEvent::key(key::f18, false)));
    // With F18 up again, the key comes through unchanged.
    EXPECT_EQ(sim::inject(InputEvent::key(key::k, true)), InputEvent::key(key::k, true));

    // Stopped while F18 is down: nothing carries the modifiers after a new start.
    EXPECT_FALSE(sim::inject(InputEvent::key(key::f18, true)));
    // F18's key-up isn't seen once the tap is gone, so stop() itself must clear the held state.
    hyper.stop();
    EXPECT_FALSE(hyper.held());
    EXPECT_FALSE(hyper.isOn());
    EXPECT_TRUE(sim::taps().isEmpty());
    hyper.start();
    EXPECT_EQ(sim::inject(InputEvent::key(key::k, true)), InputEvent::key(key::k, true));
}

TEST_F(HyperKeyTest, WithoutAccessibilityItThrows)
{
    sim::setAccessibilityTrusted(false);
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { hyper.start(); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility for the Hyper key."));
    EXPECT_FALSE(hyper.isOn());
    // Safe to call after a start() that threw.
    hyper.stop();
}

} // namespace
} // namespace tumblers
