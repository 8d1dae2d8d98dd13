#pragma once

#include <QString>

namespace tumblers::platform {

// The app's bundle identifier; its defaults domain has the same name.
inline constexpr const char* bundleIdentifier = "com.wrenfield.Tumblers";

// The app's bundle: the folder that holds the app's executable, its helper and Library/LaunchDaemons.
QString bundlePath();

} // namespace tumblers::platform
