#pragma once

#include "platform/devices/sounds.h"

#include <QStringList>

namespace tumblers::platform::sim {

// The names of the sounds played since the Mac started, oldest first.
QStringList playedSounds();

// While silent, sounds are recorded but not sent to the audio output (tests are silent).
void setSoundsSilent(bool on);

} // namespace tumblers::platform::sim
