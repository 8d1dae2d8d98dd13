#pragma once

#include <QLoggingCategory>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace tumblers {

// Typed reads of stored property-list values: only a value stored as that type counts.
std::optional<bool> storedBool(const QVariant& value);
std::optional<qint64> storedInteger(const QVariant& value);
// An array of texts; nothing when the value is no array or holds anything but texts.
std::optional<QStringList> storedStrings(const QVariant& value);

// Says once per launch, under the area's `category`, that the stored value of `key` is of a type that
// does not read and is taken as empty; the value itself is never logged.
void noteUnreadable(const QLoggingCategory& category, const QString& key);
// Forgets which keys were noted (a new launch, for tests).
void forgetUnreadableNotes();

// The typed reads above that also note a present value of the wrong type.
std::optional<bool> storedBool(const QVariant& value, const QLoggingCategory& category, const QString& key);
std::optional<qint64> storedInteger(const QVariant& value, const QLoggingCategory& category, const QString& key);
std::optional<QStringList> storedStrings(const QVariant& value, const QLoggingCategory& category, const QString& key);
// Whether a value is stored as `type`; a present value of another type is noted.
bool isStoredAs(const QVariant& value, QMetaType::Type type, const QLoggingCategory& category, const QString& key);

// A decimal integer written as an optional "+" or "-" and ASCII digits only; empty on anything else
// (blanks, other characters, overflow).
std::optional<qint64> parseDecimal(QStringView text);

// A stored integer in decimal, or "unset" when the value is no integer (the form of undo records).
QString integerOrUnset(const QVariant& value);

// The piece at `index` as a value to store: the integer, or an invalid QVariant (which removes the
// key) when the piece is missing or no integer.
QVariant integerPiece(const QStringList& pieces, qsizetype index);

// Splits at `separator`, dropping empty pieces; after `maxSplits` pieces the rest is the last piece
// (a negative `maxSplits` splits everywhere). Empty pieces do not count towards the limit.
QStringList splitNonEmpty(const QString& text, QChar separator, int maxSplits = -1);

} // namespace tumblers
