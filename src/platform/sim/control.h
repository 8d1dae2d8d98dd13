#pragma once

// How tests (and only tests) set the simulated Mac's state.

#include "support/clock.h"
#include "platform/preferences/distributed_notifications.h"
#include "platform/core/sim/home_control.h"

#include <QList>
#include <QString>

#include <memory>

namespace tumblers::platform::sim {

// Installs a fresh manual clock for all timed work and returns it.
std::shared_ptr<ManualClock> useManualClock();
void useRealClock();

// Writes pending preference changes now.
void flushPreferences();

// Every distributed notification posted since the last clear.
QList<DistributedNotification> distributedPosts();
void clearDistributedPosts();

} // namespace tumblers::platform::sim
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/input/hid_control.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/runtime/objects_control.h"
#include "platform/sim/devices/audio_control.h"
#include "platform/sim/devices/power_control.h"
#include "platform/sim/screens/screens_control.h"
#include "platform/sim/screens/window_effects_control.h"
#include "platform/sim/devices/sounds_control.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/services/services_control.h"
#include "platform/sim/screens/appearance_control.h"
#include "platform/sim/input/event_taps_control.h"
#include "platform/sim/screens/displays_control.h"
