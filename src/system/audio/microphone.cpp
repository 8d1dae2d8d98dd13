/*
 * Reads and changes the state of the default input device through audio properties. Each public
 * method looks the device up afresh, so a change of the default input takes effect at the next
 * call. Muting uses the device's mute switch if it can be set, and otherwise its volume; isMuted()
 * follows the same split.
 */
#include "system/audio/microphone.h"

#include "platform/devices/audio.h"
#include "support/localization.h"
#include "support/tumbler_error.h"

namespace tumblers {

namespace audio = platform::audio;

namespace {

const audio::PropertyAddress muteProperty{audio::selector::mute, audio::Scope::input, audio::mainElement};
const audio::PropertyAddress volumeProperty{audio::selector::volume, audio::Scope::input, audio::mainElement};

// The default input device; none when the read fails or names no device.
std::optional<audio::ObjectID> defaultDevice()
{
    const auto device = audio::readUInt32(
        audio::systemObject, {audio::selector::defaultInputDevice, audio::Scope::global, audio::mainElement});
    if (!device || *device == audio::noDevice)
        return std::nullopt;
    return *device;
}

// Gives nullopt both for a device without an input volume and for a failed read.
std::optional<float> volumeOf(audio::ObjectID device)
{
    if (!audio::hasProperty(device, volumeProperty))
        return std::nullopt;
    return audio::readFloat32(device, volumeProperty);
}

} // namespace

std::optional<QString> Microphone::name()
{
    const auto device = defaultDevice();
    if (!device)
        return std::nullopt;
    return audio::readString(*device, {audio::selector::name, audio::Scope::global, audio::mainElement});
}

std::optional<float> Microphone::volume()
{
    const auto device = defaultDevice();
    return device ? volumeOf(*device) : std::nullopt;
}

bool Microphone::isMuted()
{
    const auto device = defaultDevice();
    if (!device)
        return false;
    // A switch that reads on settles it. One that reads off counts only if it can be set;
    // otherwise a volume of 0 still means muted.
    if (audio::hasProperty(*device, muteProperty)) {
        const auto muted = audio::readUInt32(*device, muteProperty);
        if (muted && *muted != 0)
            return true;
        // A mute switch that cannot be set is not how setMuted mutes: the volume tells then.
        if (muted && audio::isPropertySettable(*device, muteProperty).value_or(false))
            return false;
    }
    if (const auto level = volumeOf(*device))
        return *level == 0;
    return false;
}

// Returns the earlier volume only when muting went through the volume. The caller has to keep it
// and pass it as restoreVolume when unmuting, since nothing is stored here.
std::optional<float> Microphone::setMuted(bool muted, std::optional<float> restoreVolume)
{
    const auto device = defaultDevice();
    if (!device)
        throw TumblerError::failed(L("There's no microphone."));

    if (audio::hasProperty(*device, muteProperty) && audio::isPropertySettable(*device, muteProperty).value_or(false)) {
        audio::writeUInt32(*device, muteProperty, muted ? 1 : 0);
        return std::nullopt;
    }
    if (audio::hasProperty(*device, volumeProperty)) {
        // Has to be read before the write below, which replaces it with 0.
        const std::optional<float> before = volumeOf(*device);
        // Unmuting without a remembered volume sets 0.75.
        audio::writeFloat32(*device, volumeProperty, muted ? 0.0f : restoreVolume.value_or(0.75f));
        return muted ? before : std::nullopt;
    }
    throw TumblerError::failed(L("This microphone can't be muted."));
}

bool Microphone::isInUse()
{
    const auto device = defaultDevice();
    if (!device)
        return false;
    const auto running =
        audio::readUInt32(*device, {audio::selector::isRunningSomewhere, audio::Scope::global, audio::mainElement});
    return running && *running != 0;
}

} // namespace tumblers
