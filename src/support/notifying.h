#pragma once

#include <QObject>

#include <utility>

namespace tumblers {

// Assigns `value` to `field`; true when the field held something else before.
template <class T, class U>
bool assignChanged(T& field, U&& value)
{
    const bool differs = !(field == value);
    field = std::forward<U>(value);
    return differs;
}

// An observed property's setter: assigns `value` and emits `changed` of `owner` only on a real change.
template <class Owner, class T, class U>
void setNotifying(Owner& owner, T& field, U&& value, void (Owner::*changed)())
{
    if (assignChanged(field, std::forward<U>(value)))
        Q_EMIT(owner.*changed)();
}

} // namespace tumblers
