// Audio objects of the simulated Mac, held in memory: the system object and the input devices.

#include "platform/devices/audio.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/devices/audio_control.h"

#include <QHash>

#include <map>
#include <tuple>

namespace tumblers::platform::audio {

namespace {

// An address as an ordered map key. Selector, scope and element are compared in turn, so the same
// selector in input and global scope names two separate properties.
struct Key {
    quint32 selector;
    Scope scope;
    quint32 element;
    bool operator<(const Key& other) const
    {
        return std::tie(selector, scope, element) < std::tie(other.selector, other.scope, other.element);
    }
};

Key keyOf(const PropertyAddress& address)
{
    return {address.selector, address.scope, address.element};
}

// The type held in value matters, since typed reads and writes demand an exact match. failsReads
// blocks the typed reads and the settable question, but not hasProperty, writes or audioProperty.
struct Property {
    QVariant value;
    bool settable = true;
    bool failsReads = false;
};

struct AudioState {
    std::map<ObjectID, std::map<Key, Property>> objects;
    // The built-in microphone takes 40 and the next added device 41.
    ObjectID next = 40;
};

const PropertyAddress defaultInput{selector::defaultInputDevice, Scope::global, mainElement};

void audioStartUp(AudioState& s)
{
    // Created settable, so the program itself can choose another default device through
    // writeUInt32.
    s.objects[systemObject][keyOf(defaultInput)] = {QVariant::fromValue(noDevice), true, false};
    sim::MicrophoneSpec builtIn;
    builtIn.name = QStringLiteral("MacBook Pro Microphone");
    // Both calls ask for audioState again while it is still being set up, so they rely on getting
    // this same state back.
    sim::setDefaultInputDevice(sim::addInputDevice(builtIn));
}

AudioState& audioState()
{
    return sim::freshState<AudioState>(audioStartUp);
}

// Null for an unknown object as well as for a missing property. It searches with find because
// operator[] would create an empty object on each failed lookup.
Property* audioFind(ObjectID object, const PropertyAddress& address)
{
    auto& objects = audioState().objects;
    auto it = objects.find(object);
    if (it == objects.end())
        return nullptr;
    auto property = it->second.find(keyOf(address));
    return property == it->second.end() ? nullptr : &property->second;
}

// The gate for everything failAudioReads can break. Code that must still work on such a property
// calls audioFind directly.
const Property* readable(ObjectID object, const PropertyAddress& address)
{
    const Property* property = audioFind(object, address);
    return property && !property->failsReads ? property : nullptr;
}

} // namespace

bool hasProperty(ObjectID object, const PropertyAddress& address)
{
    return audioFind(object, address) != nullptr;
}

// No value means that the question itself failed, for a missing property or one with failing
// reads; false means a property that is there but read-only.
std::optional<bool> isPropertySettable(ObjectID object, const PropertyAddress& address)
{
    if (const Property* property = readable(object, address))
        return property->settable;
    return std::nullopt;
}

std::optional<quint32> readUInt32(ObjectID object, const PropertyAddress& address)
{
    const Property* property = readable(object, address);
    // No conversion takes place: a property holding the float 0.5, or a plain int 1 set through
    // setAudioProperty, gives no value here.
    if (!property || property->value.metaType() != QMetaType::fromType<quint32>())
        return std::nullopt;
    return property->value.value<quint32>();
}

std::optional<float> readFloat32(ObjectID object, const PropertyAddress& address)
{
    const Property* property = readable(object, address);
    if (!property || property->value.metaType() != QMetaType::fromType<float>())
        return std::nullopt;
    return property->value.value<float>();
}

std::optional<QString> readString(ObjectID object, const PropertyAddress& address)
{
    const Property* property = readable(object, address);
    if (!property || property->value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return property->value.toString();
}

bool writeUInt32(ObjectID object, const PropertyAddress& address, quint32 value)
{
    Property* property = audioFind(object, address);
    // A write can neither create a property nor change its type; a missing, read-only or
    // differently typed one answers false and keeps its value.
    if (!property || !property->settable || property->value.metaType() != QMetaType::fromType<quint32>())
        return false;
    property->value = QVariant::fromValue(value);
    return true;
}

bool writeFloat32(ObjectID object, const PropertyAddress& address, float value)
{
    Property* property = audioFind(object, address);
    if (!property || !property->settable || property->value.metaType() != QMetaType::fromType<float>())
        return false;
    property->value = QVariant::fromValue(value);
    return true;
}

} // namespace tumblers::platform::audio

namespace tumblers::platform::sim {

using namespace audio;

ObjectID addInputDevice(const MicrophoneSpec& spec)
{
    AudioState& s = audioState();
    const ObjectID device = s.next++;
    auto& properties = s.objects[device];
    // Name and running state are read-only for the program; a test changes them through
    // setAudioProperty, which does not check settable.
    properties[keyOf({selector::name, Scope::global, mainElement})] = {spec.name, false, false};
    properties[keyOf({selector::isRunningSomewhere, Scope::global, mainElement})] = {
        QVariant::fromValue(quint32(spec.running ? 1 : 0)), false, false};
    // Without a volume the property is left out altogether, so hasProperty answers false instead
    // of a read giving 0.
    if (spec.volume)
        properties[keyOf({selector::volume, Scope::input, mainElement})] = {QVariant::fromValue(*spec.volume), true,
                                                                           false};
    if (spec.hasMute)
        properties[keyOf({selector::mute, Scope::input, mainElement})] = {
            QVariant::fromValue(quint32(spec.muted ? 1 : 0)), spec.muteSettable, false};
    return device;
}

// Writes past the settable flag and does not check that the device exists.
void setDefaultInputDevice(ObjectID device)
{
    audioState().objects[systemObject][keyOf(defaultInput)].value = QVariant::fromValue(device);
}

ObjectID defaultInputDevice()
{
    // noDevice also stands in when the property was removed or its reads were set to fail.
    return readUInt32(systemObject, defaultInput).value_or(noDevice);
}

void setAudioProperty(ObjectID object, const PropertyAddress& address, const QVariant& value, bool settable)
{
    auto& properties = audioState().objects[object];
    if (!value.isValid()) {
        properties.erase(keyOf(address));
        return;
    }
    // Creates the property, and above the object, when missing. Each call overwrites settable, so
    // a read-only property needs false passed again. failsReads stays as it was, unless the
    // property was removed in between.
    Property& property = properties[keyOf(address)];
    property.value = value;
    property.settable = settable;
}

// Shows the held value even while reads of the property fail; a missing property gives an invalid
// QVariant.
QVariant audioProperty(ObjectID object, const PropertyAddress& address)
{
    const Property* property = audioFind(object, address);
    return property ? property->value : QVariant();
}

void failAudioReads(ObjectID object, const PropertyAddress& address, bool fail)
{
    // The property must exist already: the call is ignored for a missing one and does not affect
    // one added later.
    if (Property* property = audioFind(object, address))
        property->failsReads = fail;
}

} // namespace tumblers::platform::sim
