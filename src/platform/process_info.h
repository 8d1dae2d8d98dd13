#pragma once

#include <QString>

namespace tumblers::platform {

// The app's bundle identifier; its defaults domain has the same name.
inline constexpr const char* bundleIdentifier = "com.wrenfield.Tumblers";

} // namespace tumblers::platform
