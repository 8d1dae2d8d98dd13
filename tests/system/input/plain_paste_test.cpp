/*
 * Checks that a plain paste sends Command-V as two keyboard events, and that the return value is
 * false if they couldn't be sent. Neither outcome brings up the Accessibility prompt.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/input/plain_paste.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::KeyboardEvent;

class PlainPasteTest : public testing::TumblersTest {};

TEST_F(PlainPasteTest, PostsCommandVDownThenUp)
{
    sim::setAccessibilityTrusted(true);
    EXPECT_TRUE(PlainPaste::paste());
    const quint64 command = platform::eventFlag::command;
    // 9 is the V key's code. The last field is 0, so these events carry no marker.
    EXPECT_EQ(sim::postedEvents(), (QList<KeyboardEvent>{{9, true, command, 0}, {9, false, command, 0}}));
    EXPECT_EQ(sim::accessibilityPrompts(), 0);
}

TEST_F(PlainPasteTest, PostsNothingWithoutTrustOrEvents)
{
    sim::setAccessibilityTrusted(false);
    EXPECT_FALSE(PlainPaste::paste());
    EXPECT_EQ(sim::accessibilityPrompts(), 0);
    sim::setAccessibilityTrusted(true);
    // Trust is back by now, so this failure comes from creating the events alone. Nothing may be
    // posted, not even half of the pair.
    sim::setKeyboardEventsFail(true);
    EXPECT_FALSE(PlainPaste::paste());
    EXPECT_TRUE(sim::postedEvents().isEmpty());
}

} // namespace
} // namespace tumblers
