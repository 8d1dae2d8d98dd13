#pragma once

#include <QtGlobal>

#include <optional>

namespace tumblers::platform::sim {

// The modifier keys the keyboard holds from now on (eventFlag bits); none: those of the desktop's
// input events.
void setModifierFlags(std::optional<quint64> flags);

} // namespace tumblers::platform::sim
