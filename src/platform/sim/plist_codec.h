#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace tumblers::platform::sim {

// Property lists ↔ QVariants. Parsing takes XML or binary; writing gives XML.
// parse() is empty when the data is no property list.
std::optional<QVariant> parsePropertyList(const QByteArray& data);

// Empty when the value holds something that is no property-list type.
std::optional<QByteArray> writePropertyList(const QVariant& value);

// A QVariant as the property-list value it stands for (integers as qint64, dates in UTC, string
// lists as lists); invalid when it is no property-list type.
QVariant normalizedPropertyValue(const QVariant& value);

} // namespace tumblers::platform::sim
