#pragma once

#include <QObject>

namespace tumblers::CapsLock {
Q_NAMESPACE

// What Caps Lock becomes when the capsLockEscape tumbler remaps it.
enum class Role { escape, hyper };
Q_ENUM_NS(Role)

} // namespace tumblers::CapsLock
