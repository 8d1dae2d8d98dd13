/*
 * Runs the Microphone functions against simulated input devices and checks both their answers and
 * the raw audio properties they leave behind. A test describes a device, makes it the default
 * input, and may then make single property reads fail. Muting uses the device's own switch where
 * that can be set. Otherwise it drops the volume to zero and hands the earlier volume back to the
 * caller, who passes it in again when unmuting. The tests follow that value through both routes
 * and through devices that offer neither.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/audio/microphone.h"
#include "support/tumbler_error.h"

namespace tumblers {
namespace {

using namespace platform;
namespace selector = audio::selector;

const audio::PropertyAddress muteAddress{selector::mute, audio::Scope::input, audio::mainElement};
const audio::PropertyAddress volumeAddress{selector::volume, audio::Scope::input, audio::mainElement};
const audio::PropertyAddress defaultInputAddress{selector::defaultInputDevice, audio::Scope::global,
                                                 audio::mainElement};
const audio::PropertyAddress runningAddress{selector::isRunningSomewhere, audio::Scope::global, audio::mainElement};

class MicrophoneTest : public testing::TumblersTest {
protected:
    // Each call adds a device and moves the default to it, so a loop can go through several specs
    // in one test. The returned id is what a test needs to read that device's properties or to
    // make them fail.
    audio::ObjectID useMicrophone(const sim::MicrophoneSpec& spec)
    {
        const audio::ObjectID device = sim::addInputDevice(spec);
        sim::setDefaultInputDevice(device);
        return device;
    }

    // The sentence of the `failed` error that setMuted() throws.
    static std::optional<QString> errorOfSetMuted(bool muted)
    {
        // No volume to restore is passed, which makes no difference to the failures checked here:
        // they concern a device that is absent or can't be muted at all.
        const auto error = testing::tumblerErrorOf([muted] { Microphone::setMuted(muted, std::nullopt); });
        if (!error)
            return std::nullopt;
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        return error->errorDescription();
    }
};

TEST_F(MicrophoneTest, TheMacsBuiltInMicrophoneIsTheDefault)
{
    EXPECT_EQ(Microphone::name(), QString("MacBook Pro Microphone"));
    EXPECT_EQ(Microphone::volume(), 0.5f);
    EXPECT_FALSE(Microphone::isMuted());
    EXPECT_FALSE(Microphone::isInUse());
}

TEST_F(MicrophoneTest, WithoutAMicrophoneNothingIsReadAndMutingFails)
{
    // Two ways to have no microphone: the system names no device, or it can't be asked which one
    // is the default although a device exists. The failing read comes last because it stays in
    // force until it is switched off again.
    for (const bool readFails : {false, true}) {
        if (readFails) {
            sim::setDefaultInputDevice(sim::addInputDevice({}));
            sim::failAudioReads(audio::systemObject, defaultInputAddress);
        } else {
            sim::setDefaultInputDevice(audio::noDevice);
        }
        EXPECT_EQ(Microphone::name(), std::nullopt) << readFails;
        EXPECT_EQ(Microphone::volume(), std::nullopt) << readFails;
        EXPECT_FALSE(Microphone::isMuted()) << readFails;
        EXPECT_FALSE(Microphone::isInUse()) << readFails;
        EXPECT_EQ(errorOfSetMuted(true), QString("There's no microphone.")) << readFails;
    }
}

TEST_F(MicrophoneTest, ASettableMuteSwitchMutesAndLeavesTheVolumeAlone)
{
    const auto device = useMicrophone({"USB Mic", 0.4f});
    // An empty answer means the switch did the muting and the caller has no volume to keep.
    EXPECT_EQ(Microphone::setMuted(true, std::nullopt), std::nullopt);
    EXPECT_EQ(sim::audioProperty(device, muteAddress), QVariant::fromValue(quint32(1)));
    EXPECT_EQ(sim::audioProperty(device, volumeAddress), QVariant::fromValue(0.4f));
    EXPECT_TRUE(Microphone::isMuted());

    // The 0.9 must be ignored here. Muting by switch never lowered the volume, so it has to stay
    // at the 0.4 the user had.
    EXPECT_EQ(Microphone::setMuted(false, 0.9f), std::nullopt);
    EXPECT_EQ(sim::audioProperty(device, muteAddress), QVariant::fromValue(quint32(0)));
    EXPECT_EQ(sim::audioProperty(device, volumeAddress), QVariant::fromValue(0.4f));
    EXPECT_FALSE(Microphone::isMuted());
}

TEST_F(MicrophoneTest, WithoutAMuteSwitchTheVolumeGoesToZeroAndBack)
{
    const auto device = useMicrophone({"Headset", 0.6f, /*hasMute=*/false});
    // The answer is the volume before muting, 0.6, which would be lost otherwise, since the device
    // itself now holds 0.
    EXPECT_EQ(Microphone::setMuted(true, std::nullopt), 0.6f);
    EXPECT_EQ(Microphone::volume(), 0.0f);
    EXPECT_TRUE(Microphone::isMuted());

    EXPECT_EQ(Microphone::setMuted(false, std::nullopt), std::nullopt);
    EXPECT_EQ(Microphone::volume(), 0.75f) << "no volume to restore";
    EXPECT_FALSE(Microphone::isMuted());

    // The volume stands at 0.75 before this mute, so ending at 0.3 shows that the volume passed in
    // wins over both the earlier one and the fallback.
    Microphone::setMuted(true, std::nullopt);
    EXPECT_EQ(Microphone::setMuted(false, 0.3f), std::nullopt);
    EXPECT_EQ(sim::audioProperty(device, volumeAddress), QVariant::fromValue(0.3f));

    // Muting when the volume cannot be read still mutes, and has nothing to give back.
    sim::failAudioReads(device, volumeAddress);
    EXPECT_EQ(Microphone::setMuted(true, std::nullopt), std::nullopt);
    EXPECT_EQ(sim::audioProperty(device, volumeAddress), QVariant::fromValue(0.0f));
}

TEST_F(MicrophoneTest, AMuteSwitchThatCannotBeSetMutesThroughTheVolume)
{
    const auto device = useMicrophone({"Interface", 0.8f, true, /*muteSettable=*/false});
    EXPECT_EQ(Microphone::setMuted(true, std::nullopt), 0.8f);
    // The switch can still be read and says 0, yet the microphone is muted. isMuted() therefore
    // has to pass over a switch that can't be set and judge by the volume.
    EXPECT_EQ(sim::audioProperty(device, muteAddress), QVariant::fromValue(quint32(0)));
    EXPECT_TRUE(Microphone::isMuted()) << "read back the way it was muted";
    Microphone::setMuted(false, 0.8f);
    EXPECT_FALSE(Microphone::isMuted());
}

TEST_F(MicrophoneTest, AMicrophoneWithNeitherCannotBeMuted)
{
    // The first device has a switch that can't be set, the second has none, and neither has a
    // volume. The error is the same for muting and unmuting.
    useMicrophone({"Line In", std::nullopt, true, false});
    EXPECT_EQ(errorOfSetMuted(true), QString("This microphone can't be muted."));
    useMicrophone({"Line In", std::nullopt, false});
    EXPECT_EQ(errorOfSetMuted(false), QString("This microphone can't be muted."));
    EXPECT_EQ(Microphone::volume(), std::nullopt);
    EXPECT_FALSE(Microphone::isMuted());
}

TEST_F(MicrophoneTest, IsMutedFallsBackFromTheSwitchToTheVolume)
{
    // A readable switch decides alone: off with volume 0 is not muted. If it is unreadable or
    // absent, volume 0 means muted and anything above does not, so a switch that is on but
    // unreadable at volume 0.2 gives false. With neither to go by, the answer is not muted.
    const struct {
        const char* name;
        sim::MicrophoneSpec spec;
        bool muteReadFails;
        bool muted;
    } cases[] = {
        {"switch on", {"a", 0.5f, true, true, true}, false, true},
        {"switch off, volume 0", {"a", 0.0f, true, true, false}, false, false},
        {"switch unreadable, volume 0", {"a", 0.0f, true, true, false}, true, true},
        {"switch unreadable, volume up", {"a", 0.2f, true, true, true}, true, false},
        {"no switch, volume 0", {"a", 0.0f, false}, false, true},
        {"no switch, no volume", {"a", std::nullopt, false}, false, false},
    };
    for (const auto& c : cases) {
        const auto device = useMicrophone(c.spec);
        sim::failAudioReads(device, muteAddress, c.muteReadFails);
        EXPECT_EQ(Microphone::isMuted(), c.muted) << c.name;
    }
}

TEST_F(MicrophoneTest, ValuesOfTheWrongKindReadAsMissing)
{
    const auto device = useMicrophone({});
    // Each property gets a value of another type: text for the volume, a number for the name, a
    // float for the switch. The 1.0 must not pass for a switch that is on, and with the volume
    // unreadable too, isMuted() has nothing left to fall back on.
    sim::setAudioProperty(device, volumeAddress, QString("loud"));
    sim::setAudioProperty(device, {selector::name, audio::Scope::global, audio::mainElement}, 7);
    sim::setAudioProperty(device, muteAddress, 1.0f);
    EXPECT_EQ(Microphone::volume(), std::nullopt);
    EXPECT_EQ(Microphone::name(), std::nullopt);
    EXPECT_FALSE(Microphone::isMuted());
}

TEST_F(MicrophoneTest, InUseWhileTheDeviceRunsSomewhere)
{
    const auto device = useMicrophone({"Studio", 0.5f, true, true, false, /*running=*/true});
    EXPECT_TRUE(Microphone::isInUse());
    sim::failAudioReads(device, runningAddress);
    EXPECT_FALSE(Microphone::isInUse());
    // Reads work again from here, so the last check gets its false from the stored 0 and not from
    // the failure above.
    sim::failAudioReads(device, runningAddress, false);
    sim::setAudioProperty(device, runningAddress, QVariant::fromValue(quint32(0)));
    EXPECT_FALSE(Microphone::isInUse());
}

} // namespace
} // namespace tumblers
