#pragma once

#include "support/shared.h"

namespace tumblers::platform::sim {

// The state of one facility of the simulated Mac: made on first use and dropped by
// Shared::resetAll(), so that every test starts from a fresh Mac. `setUp` runs once right after the
// state is made and may use the state itself. Main actor.
template <class T>
T& freshState(void (*setUp)(T&) = nullptr)
{
    static T* current = nullptr;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Shared::onReset([] {
            delete current;
            current = nullptr;
        });
    }
    if (!current) {
        current = new T;
        if (setUp)
            setUp(*current);
    }
    return *current;
}

} // namespace tumblers::platform::sim
