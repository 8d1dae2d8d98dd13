#pragma once

#include <QList>
#include <QMetaEnum>
#include <QString>

#include <optional>

namespace tumblers {

// Enumerations declared with Q_ENUM_NS whose raw value is the case name.
template <class E>
QString enumRawValue(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The case whose name is exactly `raw`; empty for any other text.
template <class E>
std::optional<E> enumFromRaw(const QString& raw)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (raw == QLatin1String(meta.key(i)))
            return E(meta.value(i));
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <class E>
QList<E> enumAllCases()
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QList<E> cases;
    for (int i = 0; i < meta.keyCount(); ++i)
        cases.append(E(meta.value(i)));
    return cases;
}

} // namespace tumblers
