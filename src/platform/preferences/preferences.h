#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tumblers::platform::preferences {

// The domain every app shares (its file is ".GlobalPreferences.plist").
inline constexpr const char* anyApplication = "kCFPreferencesAnyApplication";
// The same domain for the current user on this host only (its file is in "ByHost", named after the
// host's hardware identifier).
inline constexpr const char* anyApplicationCurrentHost = "kCFPreferencesAnyApplication@kCFPreferencesCurrentHost";

// The largest domain file that is read, well above what the app writes into its own: a larger one is
// not read, and is moved aside before the next write of its domain as one that does not parse.
inline constexpr qint64 mostDomainBytes = qint64(16) << 20;

// Property-list values of the current user's domains, as QVariants of bool, qint64 (quint64 above its
// range), double, QString, QDateTime (UTC, whole seconds), QByteArray, QVariantList and QVariantMap.
// An unset key, or a domain whose file does not parse, reads as an invalid QVariant.
QVariant copyValue(const QString& key, const QString& domain);

// Writes a value (an invalid QVariant removes the key). A value that is no property-list type, holds a
// text with U+0000 or nests more than 255 arrays and dictionaries is refused with false and a line in
// the log, and nothing is written.
bool setValue(const QString& key, const QVariant& value, const QString& domain);

// Keys set in the domain.
QStringList keys(const QString& domain);

// Picks up a file that another process changed and schedules the write of pending changes.
bool synchronize(const QString& domain);

// Writes every pending change now (on quit and for tests).
void flush();

// The file that holds a domain.
QString domainFile(const QString& domain);

} // namespace tumblers::platform::preferences
