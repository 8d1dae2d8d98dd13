#pragma once

#include "platform/apps/process_info.h"

namespace tumblers::platform::sim {

// Points bundlePath() at another folder (tests: the built app's, where its helper lies); empty goes back
// to the folder of the running executable. A reset of the shared objects goes back too.
void setBundlePath(const QString& path);

// Replaces (or, with nothing, removes) an entry of the app's information property list until the next
// reset of the shared objects.
void setInfoString(const QString& key, const std::optional<QString>& value);

// The bundle's preferred localisations until the next reset (which goes back to English alone).
void setPreferredLocalizations(const QStringList& localizations);

} // namespace tumblers::platform::sim
