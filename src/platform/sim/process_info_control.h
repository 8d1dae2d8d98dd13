#pragma once

#include "platform/process_info.h"

namespace tumblers::platform::sim {

// Points bundlePath() at another folder (tests: the built app's, where its helper lies); empty goes back
// to the folder of the running executable. A reset of the shared objects goes back too.
void setBundlePath(const QString& path);

} // namespace tumblers::platform::sim
