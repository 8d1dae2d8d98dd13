#pragma once

#include <QList>
#include <QMetaEnum>
#include <QString>

#include <optional>

namespace tumblers {

// Raw values of the plain enumerations (enum class + Q_ENUM / Q_ENUM_NS): the case name.

template <class E>
QString rawValue(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The case whose name is exactly `raw` (case-sensitive, unqualified), or nothing.
template <class E>
std::optional<E> fromRaw(const QString& raw)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (raw == QLatin1String(meta.key(i)))
            return E(meta.value(i));
    }
    return std::nullopt;
}

// Every case in declaration order.
template <class E>
QList<E> allCases()
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QList<E> cases;
    cases.reserve(meta.keyCount());
    for (int i = 0; i < meta.keyCount(); ++i)
        cases.append(E(meta.value(i)));
    return cases;
}

} // namespace tumblers
