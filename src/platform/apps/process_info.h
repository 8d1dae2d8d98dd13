#pragma once

#include "support/bundle_identity.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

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

// A text entry of the app's information property list ("CFBundleShortVersionString"); nothing when the
// entry is missing or no text.
std::optional<QString> infoString(const QString& key);

// The bundle's localisations that the user's languages pick, best first ("en").
QStringList preferredLocalizations();
// The user's preferred languages, best first ("en-GB", "de-DE").
QStringList preferredLanguages();

// Seconds since the Mac started, not counting the time it slept.
double systemUptime();
// The operating system's version as the system words it ("Version 15.3 (Build 24D60)").
QString operatingSystemVersionString();
// The number of processors the Mac has.
int processorCount();

// A kernel value by name ("hw.model"), as the kernel answers it: with no buffer, `size` becomes the
// value's size in bytes; with one, up to `size` bytes of the value are copied into it and `size`
// becomes the number copied. False when the name is unknown or the buffer is too small.
bool sysctlByName(const char* name, void* buffer, std::size_t* size);

} // namespace tumblers::platform
