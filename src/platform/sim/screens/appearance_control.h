#pragma once

#include "platform/screens/appearance.h"

namespace tumblers::platform::sim {

// Switches the system between dark and light, as System Settings › Appearance does.
void setSystemDark(bool dark);

} // namespace tumblers::platform::sim
