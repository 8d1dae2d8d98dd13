/*
 * Swaps the source behind Clock: a new ManualClock shared with the caller, or null for real time.
 */
#include "platform/sim/control.h"

namespace tumblers::platform::sim {

std::shared_ptr<ManualClock> useManualClock()
{
    auto clock = std::make_shared<ManualClock>();
    Clock::setSource(clock);
    return clock;
}

void useRealClock()
{
    Clock::setSource(nullptr);
}

} // namespace tumblers::platform::sim
