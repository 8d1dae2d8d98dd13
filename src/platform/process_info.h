#pragma once

#include "support/bundle_identity.h"

#include <QString>

namespace tumblers::platform {

using tumblers::bundleIdentifier;

// The app's own defaults domain (the bundle identifier as a string).
inline const QString& appDomain()
{
    static const QString domain = QString::fromLatin1(bundleIdentifier);
    return domain;
}

// The app's bundle: the folder that holds the app's executable, its helper and Library/LaunchDaemons.
QString bundlePath();

} // namespace tumblers::platform
