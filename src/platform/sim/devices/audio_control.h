#pragma once

#include "platform/devices/audio.h"

#include <QVariant>

#include <optional>

namespace tumblers::platform::sim {

// An input device of the simulated Mac. The Mac starts with one, "MacBook Pro Microphone" (volume
// 0.5, a settable mute, not running), as its default input device.
struct MicrophoneSpec {
    QString name = QStringLiteral("Microphone");
    std::optional<float> volume = 0.5f; // none: no volume property
    bool hasMute = true;
    bool muteSettable = true;
    bool muted = false;
    bool running = false;
};

// Adds a device; it does not become the default input device.
audio::ObjectID addInputDevice(const MicrophoneSpec& spec);
// The system's default input device; audio::noDevice for none.
void setDefaultInputDevice(audio::ObjectID device);
audio::ObjectID defaultInputDevice();

// A property's data, as the device holds it: quint32, float or QString. Setting an invalid value
// removes the property.
void setAudioProperty(audio::ObjectID object, const audio::PropertyAddress& address, const QVariant& value,
                      bool settable = true);
QVariant audioProperty(audio::ObjectID object, const audio::PropertyAddress& address);
// Reads (and the settable question) of the property fail while this is on.
void failAudioReads(audio::ObjectID object, const audio::PropertyAddress& address, bool fail = true);

} // namespace tumblers::platform::sim
