#pragma once

#include "platform/apps/launch_arguments.h"

#include <optional>

namespace tumblers::platform::sim {

// Stands in for the process's launch arguments until the next reset of the shared objects; nothing
// goes back to the real ones.
void setLaunchArguments(const std::optional<QStringList>& arguments);

} // namespace tumblers::platform::sim
