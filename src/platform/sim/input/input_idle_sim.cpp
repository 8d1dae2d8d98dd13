// The time since the last input event: what a test sets.

#include "platform/sim/input/input_idle_control.h"

#include "platform/sim/fresh_state.h"

namespace tumblers::platform {

namespace {
struct InputIdleState {
    double seconds = 0;
};
} // namespace

double InputIdle::secondsSinceLastEvent()
{
    return sim::freshState<InputIdleState>().seconds;
}

void sim::setSecondsSinceLastEvent(double seconds)
{
    sim::freshState<InputIdleState>().seconds = seconds;
}

} // namespace tumblers::platform
