#pragma once

#include "platform/input/input_idle.h"

namespace tumblers::platform::sim {

// The seconds since the last input event from now on; the Mac starts at 0 (the user is at it).
void setSecondsSinceLastEvent(double seconds);

} // namespace tumblers::platform::sim
