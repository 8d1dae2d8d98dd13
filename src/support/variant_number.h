#pragma once

#include <QVariant>

namespace tumblers {

// Whether a value handed over by the system is a whole number.
inline bool isPlatformInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Whether a value handed over by the system is a number (the platform's numbers include Booleans).
inline bool isPlatformNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return isPlatformInteger(value);
    }
}

} // namespace tumblers
