#pragma once

#include <QString>

#include <optional>

namespace tumblers::platform::audio {

// The Mac's audio objects: the system object and its devices, each with properties named by a
// selector, a scope and an element.
using ObjectID = quint32;
inline constexpr ObjectID systemObject = 1;
inline constexpr ObjectID noDevice = 0;

constexpr quint32 fourCC(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8) |
           quint32(quint8(code[3]));
}

enum class Scope { global, input, output };
inline constexpr quint32 mainElement = 0;

struct PropertyAddress {
    quint32 selector = 0;
    Scope scope = Scope::global;
    quint32 element = mainElement;
    bool operator==(const PropertyAddress&) const = default;
};

namespace selector {
inline constexpr quint32 defaultInputDevice = fourCC("dIn "); // of the system object: a device id
inline constexpr quint32 name = fourCC("lnam");               // a device's name: text
inline constexpr quint32 mute = fourCC("mute");               // unsigned 32-bit, non-zero when muted
inline constexpr quint32 volume = fourCC("volm");             // 32-bit float from 0 to 1
inline constexpr quint32 isRunningSomewhere = fourCC("gone"); // unsigned 32-bit, non-zero while in use
} // namespace selector

bool hasProperty(ObjectID object, const PropertyAddress& address);
// Whether the property can be written; none when the question fails.
std::optional<bool> isPropertySettable(ObjectID object, const PropertyAddress& address);

// Reads of a property's data; none when the property is missing, the read fails or the data is
// of another size or kind.
std::optional<quint32> readUInt32(ObjectID object, const PropertyAddress& address);
std::optional<float> readFloat32(ObjectID object, const PropertyAddress& address);
std::optional<QString> readString(ObjectID object, const PropertyAddress& address);

// Writes; false when the property is missing, cannot be written or refuses the value.
bool writeUInt32(ObjectID object, const PropertyAddress& address, quint32 value);
bool writeFloat32(ObjectID object, const PropertyAddress& address, float value);

} // namespace tumblers::platform::audio
