#pragma once

#include <QtGlobal>
#include <qnamespace.h>

#include <optional>

namespace tumblers::platform {

// The one place where Qt's keys meet the Mac's: the Mac key code of a Qt key that has one, and Qt's
// modifiers as the Mac's flags (Meta/Super is Command, Alt is Option, Ctrl is Control).
std::optional<quint16> macKeyCode(int key);
quint64 macFlags(Qt::KeyboardModifiers modifiers);

} // namespace tumblers::platform
