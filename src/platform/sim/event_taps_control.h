#pragma once

#include "platform/event_taps.h"

#include <QList>

namespace tumblers::platform::sim {

// The system cannot make keyboard events.
void setKeyboardEventsFail(bool fail);
// The events posted at the HID tap, oldest first.
QList<KeyboardEvent> postedEvents();

} // namespace tumblers::platform::sim
