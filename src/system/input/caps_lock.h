#pragma once

#include <QLatin1String>
#include <QObject>

namespace tumblers::CapsLock {
Q_NAMESPACE

// What Caps Lock becomes when the capsLockEscape tumbler remaps it.
enum class Role { escape, hyper };
Q_ENUM_NS(Role)

// The key of the chosen role in the app's defaults: the store's setting, which tile captions read too.
inline constexpr QLatin1String roleKey{"capsLockRole"};

} // namespace tumblers::CapsLock
