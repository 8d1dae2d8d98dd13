// Focus sessions with the mode they run during focus phases.

#include "model/clocks/clocks.h"
#include "model/modes/modes_kit.h"
#include "platform/sim/devices/sounds_control.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;

// Fixed so that the mode is the same in each test.
const QString focusId = QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003");

class FocusModesTest : public testing::ModesTest {
protected:
    Clocks& clocks() { return Clocks::shared(); }

    // Stores a mode with one step, turning on the switch "desk", and only then chooses it as the
    // focus mode, so the id leads to a stored mode. With Kind::gated the step hangs until
    // release() is called.
    Mode focusMode(Kind kind = Kind::plain)
    {
        const Mode m = mode(focusId, {RuleStep::tumbler(shellSwitch("desk", kind), true)});
        modes().update(m);
        clocks().setFocusMode(m.id);
        return m;
    }
};

TEST_F(FocusModesTest, TheSessionRunsItsModeInFocusPhasesOnly)
{
    const Mode m = focusMode();
    // Skipping phases by hand stands in for waiting: focus, break, focus again, then the end of
    // the session.
    run(clocks().startFocus());
    EXPECT_TRUE(modes().session(m.id));
    run(clocks().advance());
    EXPECT_FALSE(modes().session(m.id)) << "stopped for the break";
    run(clocks().advance());
    EXPECT_TRUE(modes().session(m.id)) << "started again for round 2";
    run(clocks().stopFocus());
    EXPECT_FALSE(modes().session(m.id));
}

TEST_F(FocusModesTest, AModeTheUserStartedRunsOnThroughTheBreak)
{
    const Mode m = focusMode();
    // The mode is already running when the session begins, so the session does not count it as its
    // own and leaves it alone at the break and at the end.
    run(modes().start(m, false));
    run(clocks().startFocus());
    run(clocks().advance());
    EXPECT_TRUE(modes().session(m.id));
    run(clocks().stopFocus());
    EXPECT_TRUE(modes().session(m.id));
}

TEST_F(FocusModesTest, AModeStoppedByHandIsNotStoppedAgainAtTheBreak)
{
    const Mode m = focusMode();
    run(clocks().startFocus());
    run(modes().stop(m.id, false));
    // After a stop by hand the break must not touch the mode, so the log stays exactly as it was.
    // The user then starts the mode during the break; the next focus phase finds it running and
    // does not take it over.
    const QStringList before = log();
    run(clocks().advance());
    EXPECT_EQ(log(), before);
    run(modes().start(m, false));
    run(clocks().advance());
    run(clocks().advance());
    EXPECT_TRUE(modes().session(m.id)) << "the user's start is not the session's to stop";
}

TEST_F(FocusModesTest, AStopWhileTheModeStartsWaitsForItAndLeavesNothingRunning)
{
    const Mode m = focusMode(Kind::gated);
    auto starting = testing::startClocked(clocks().startFocus());
    // Waits until the step has really begun, so that the stop and the skip arrive in the middle of
    // the start. Both are only started here, because waiting for them before release() would never
    // end.
    ASSERT_TRUE(waitFor([&] { return log().contains("desk on"); }));
    auto stopping = testing::startClocked(clocks().stopFocus());
    auto skipping = testing::startClocked(clocks().advance());
    drain();
    EXPECT_FALSE(stopping.done()) << "the stop waits for the start";
    release();
    ASSERT_TRUE(waitFor([&] { return starting.done() && stopping.done() && skipping.done(); }));
    EXPECT_FALSE(clocks().phase());
    EXPECT_FALSE(modes().session(m.id)) << "the mode the session started is stopped";
    EXPECT_FALSE(sim::playedSounds().contains("Purr")) << "the late skip found no session";
    EXPECT_FALSE(clocks().notice().content());
}

} // namespace
} // namespace tumblers
