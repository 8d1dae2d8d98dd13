#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace tumblers::platform::sim {

// Property lists ↔ QVariants. Parsing takes XML or binary; writing gives XML.

// How many arrays and dictionaries a property list may nest, its root included. A file that nests
// deeper does not parse, and such a value is not written.
inline constexpr int deepestNesting = 256;

// Empty when the data is no property list: it does not parse, nests deeper than deepestNesting or
// holds a text with U+0000 (which the XML form cannot hold).
std::optional<QVariant> parsePropertyList(const QByteArray& data);

// Empty when the value holds something that is no property-list type, nests too deep or holds a
// text with U+0000.
std::optional<QByteArray> writePropertyList(const QVariant& value);

// A QVariant as the property-list value it stands for (integers as qint64, or quint64 above the
// qint64 range; dates in UTC; string lists as lists); invalid when it is no property-list type, holds
// a text or key with U+0000, or nests more than `nesting` arrays and dictionaries.
QVariant normalizedPropertyValue(const QVariant& value, int nesting = deepestNesting);

} // namespace tumblers::platform::sim
