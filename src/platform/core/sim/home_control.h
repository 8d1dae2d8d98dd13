#pragma once

#include <QString>

namespace tumblers::platform::sim {

// Points the simulated Mac at another folder (empty: back to TUMBLERS_HOME).
void setHome(const QString& path);

} // namespace tumblers::platform::sim
