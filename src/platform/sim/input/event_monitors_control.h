#pragma once

#include "platform/input/event_monitors.h"

namespace tumblers::platform::sim {

// A click in another app at the location (screen coordinates): global monitors see it.
void clickInOtherApp(const QPointF& location, bool right = false);

} // namespace tumblers::platform::sim
