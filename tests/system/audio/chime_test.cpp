/*
 * Plays chimes on the simulated Mac and compares the sound names it has recorded so far, which add
 * up within a test, with what each kind should have rung by that moment of the test clock.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/audio/chime.h"

namespace tumblers {
namespace {

using platform::sim::playedSounds;

class ChimeTest : public testing::TumblersTest {};

TEST_F(ChimeTest, EachKindPlaysItsSound)
{
    Chime::play(Chime::Kind::nudge);
    Chime::play(Chime::Kind::hourly);
    EXPECT_EQ(playedSounds(), (QStringList{"Purr", "Glass"}));
}

TEST_F(ChimeTest, TheTimerEndRingsTwiceNineTenthsOfASecondApart)
{
    Chime::play(Chime::Kind::timerEnd);
    EXPECT_EQ(playedSounds(), QStringList{"Glass"});
    advance(899ms);
    EXPECT_EQ(playedSounds(), QStringList{"Glass"});
    advance(1ms);
    EXPECT_EQ(playedSounds(), (QStringList{"Glass", "Glass"}));
}

TEST_F(ChimeTest, MutedAlertSoundsSilenceEveryKind)
{
    bool muted = true;
    // The check reads `muted` by reference, so clearing it below lets the next chime through
    // without setting another check.
    Chime::setMutedCheck([&] { return muted; });
    for (auto kind : {Chime::Kind::timerEnd, Chime::Kind::nudge, Chime::Kind::hourly})
        Chime::play(kind);
    // Two seconds outlast the 0.9 s gap, so a second timer ring that escaped the mute would show
    // up.
    advance(2s);
    EXPECT_TRUE(playedSounds().isEmpty());
    muted = false;
    Chime::play(Chime::Kind::nudge);
    EXPECT_EQ(playedSounds(), QStringList{"Purr"});
}

TEST_F(ChimeTest, TheMacKnowsOnlyItsOwnSoundNames)
{
    EXPECT_TRUE(platform::SystemSound::play("Tink"));
    EXPECT_FALSE(platform::SystemSound::play("glass"));
    EXPECT_EQ(playedSounds(), QStringList{"Tink"});
}

} // namespace
} // namespace tumblers
