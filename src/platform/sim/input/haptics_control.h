#pragma once

#include "platform/input/haptics.h"

namespace tumblers::platform::sim {

// How often the alignment pattern was played since the simulated Mac was made.
int hapticAlignments();

} // namespace tumblers::platform::sim
