#pragma once

#include "platform/shared.h"

namespace tumblers::platform::sim {

// The in-memory state of one facility of the simulated Mac: made on first use (then `setUp` runs,
// when given), dropped by Shared::resetAll() so that every test starts from a fresh Mac.
// GUI thread only.
template <class State>
State& freshState(void (*setUp)() = nullptr)
{
    static State* current = nullptr;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Shared::onReset([] {
            delete current;
            current = nullptr;
        });
    }
    if (!current) {
        current = new State;
        if (setUp)
            setUp();
    }
    return *current;
}

} // namespace tumblers::platform::sim
