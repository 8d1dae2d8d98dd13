#pragma once

#include <QtGlobal>

namespace tumblers::platform {

// The modifier keys held on the keyboard right now, as eventFlag bits (event_taps.h). Main actor.
struct ModifierFlags {
    static quint64 current();
};

} // namespace tumblers::platform
