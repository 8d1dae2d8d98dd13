#pragma once

#include "support/bundle_identity.h"

#include <QString>
#include <QStringList>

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

// The bundle's localisations in the order the user prefers them ("pt-BR", "en"); the first is the
// language the app shows.
QStringList preferredLocalizations();

} // namespace tumblers::platform
