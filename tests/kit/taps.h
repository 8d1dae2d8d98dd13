#pragma once

#include "kit/await.h"
#include "platform/sim/input/event_taps_control.h"

#include <QTest>

#include <algorithm>

namespace tumblers::testing {

// Waits until the thread of every tap runs its loop.
inline bool tapsRun()
{
    return awaitUntil([] {
        const auto taps = platform::sim::taps();
        return std::all_of(taps.begin(), taps.end(), [](const platform::sim::TapInfo& tap) { return tap.running; });
    });
}

// Sends the event through the taps; whether it came out at the end.
inline bool passes(const platform::InputEvent& event)
{
    return platform::sim::inject(event).has_value();
}

} // namespace tumblers::testing
