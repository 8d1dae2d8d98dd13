#pragma once

#include "platform/apps/process_info.h"

#include <QByteArray>

namespace tumblers::platform::sim {

// Points bundlePath() at another folder (tests: the built app's, where its helper lies); empty goes back
// to the folder of the running executable. A reset of the shared objects goes back too.
void setBundlePath(const QString& path);

// Replaces (or, with nothing, removes) an entry of the app's information property list until the next
// reset of the shared objects.
void setInfoString(const QString& key, const std::optional<QString>& value);

// The values below hold until the next reset of the shared objects.
// The bundle's preferred localisations ({"en"} at first) and the user's languages (the host's at first).
void setPreferredLocalizations(const QStringList& localizations);
void setPreferredLanguages(const QStringList& languages);
// Fixes the uptime at that many seconds; until set, it is the host's time since boot without sleep.
void setSystemUptime(double seconds);
void setOperatingSystemVersionString(const QString& version);
void setProcessorCount(int count);
// A kernel value's bytes as the kernel gives them (a text ends in a zero byte); nothing removes it.
// The Mac starts with "hw.model" and "machdep.cpu.brand_string".
void setKernelValue(const QString& name, const std::optional<QByteArray>& value);

} // namespace tumblers::platform::sim
