#pragma once

#include <QString>
#include <QVariant>

namespace tumblers {

// A key of a preference domain for the current user on any host.
struct Prefs {
    // The stored property-list value (bool, qint64, double, QString, QDateTime, QByteArray,
    // QVariantList, QVariantMap); invalid when unset. Does not synchronise first.
    static QVariant get(const QString& key, const QString& domain);

    // Writes the value (an invalid QVariant removes the key), then synchronises the domain. False when
    // the value is refused (no property-list value, a text with U+0000): nothing is written and the
    // refusal is logged.
    static bool set(const QString& key, const QVariant& value, const QString& domain);

    // Keeps a stored value that did not read under a key of its own ("<key>.unreadable", then
    // "<key>.unreadable-2" …), before the caller's next write replaces it, and returns that key.
    // Nothing, and an empty key, when unset.
    static QString setAside(const QString& key, const QString& domain);

    // The global domain that every app shares.
    static const QString global;
};

} // namespace tumblers
