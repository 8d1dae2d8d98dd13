#pragma once

// How tests (and only tests) set the simulated Mac's state.

#include "support/clock.h"
#include "platform/distributed_notifications.h"
#include "platform/sim/home_control.h"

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
#include "platform/sim/workspace_control.h"
#include "platform/sim/accessibility_control.h"
#include "platform/sim/hid_control.h"
#include "platform/sim/radios_control.h"
#include "platform/sim/objects_control.h"
#include "platform/sim/audio_control.h"
#include "platform/sim/power_control.h"
#include "platform/sim/screens_control.h"
#include "platform/sim/sounds_control.h"
#include "platform/sim/process_info_control.h"
#include "platform/sim/services_control.h"
#include "platform/sim/appearance_control.h"
#include "platform/sim/event_taps_control.h"
#include "platform/sim/displays_control.h"
