/*
 * Checks that keeping the display awake holds at most one power assertion, by comparing
 * PowerAssertion::id() with the simulated system's list. An id of 0 means nothing is held.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/power/power_assertion.h"

namespace tumblers {
namespace {

using namespace platform;

class PowerAssertionTest : public testing::TumblersTest {};

TEST_F(PowerAssertionTest, HoldingKeepsOneDisplaySleepAssertionUntilReleased)
{
    PowerAssertion::hold(true);
    PowerAssertion::hold(true);
    const auto held = sim::powerAssertions();
    ASSERT_EQ(held.size(), 1);
    // The number ever created is checked as well as the number held, since a second assertion made
    // and released at once would not show in the list.
    EXPECT_EQ(sim::powerAssertionsCreated(), 1);
    EXPECT_EQ(held[0].type, QString("PreventUserIdleDisplaySleep"));
    EXPECT_EQ(held[0].level, 255);
    EXPECT_EQ(held[0].name, QString("Tumblers: Keep Awake"));
    EXPECT_EQ(PowerAssertion::id(), held[0].id);

    PowerAssertion::hold(false);
    EXPECT_TRUE(sim::powerAssertions().isEmpty());
    EXPECT_EQ(PowerAssertion::id(), 0u);

    PowerAssertion::hold(true);
    EXPECT_EQ(sim::powerAssertions().size(), 1);
    // Holding again after a release makes a new assertion, so the count goes from 1 to 2.
    EXPECT_EQ(sim::powerAssertionsCreated(), 2);
}

TEST_F(PowerAssertionTest, ReleasingWithoutOneDoesNothing)
{
    const auto other = power::createAssertion("PreventUserIdleSystemSleep", 255, "Someone else");
    ASSERT_TRUE(other);
    PowerAssertion::hold(false);
    EXPECT_EQ(sim::powerAssertions().size(), 1) << "another holder's assertion stays";
}

TEST_F(PowerAssertionTest, ARefusedAssertionLeavesNothingHeld)
{
    sim::refusePowerAssertions(true);
    PowerAssertion::hold(true);
    // If a refused attempt left an id behind, the next hold would take the assertion as already
    // held and skip creating it.
    EXPECT_EQ(PowerAssertion::id(), 0u);
    sim::refusePowerAssertions(false);
    PowerAssertion::hold(true);
    EXPECT_NE(PowerAssertion::id(), 0u) << "the next hold tries again";
    EXPECT_EQ(sim::powerAssertions().size(), 1);
}

} // namespace
} // namespace tumblers
