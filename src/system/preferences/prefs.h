#pragma once

#include "support/aside_name.h"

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
    // "<key>.unreadable-2" …), before the caller's next write replaces it, and says under which: a
    // value already kept is not kept again, and the oldest copies go so that at most mostKeptAside
    // stay. Nothing, and an empty name, when unset.
    static Aside setAside(const QString& key, const QString& domain);

    // The global domain that every app shares.
    static const QString global;
};

} // namespace tumblers
