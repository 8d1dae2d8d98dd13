#pragma once

#include "platform/screens/cursor.h"

namespace tumblers::platform::sim {

// The current cursor; none at first.
void setSystemCursor(const std::optional<CursorImage>& cursor);

} // namespace tumblers::platform::sim
