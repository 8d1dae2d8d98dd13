// The simulated Mac has no trackpad that gives feedback: nothing is felt, each pattern is counted.

#include "platform/sim/input/haptics_control.h"

#include "support/shared.h"

namespace tumblers::platform {

namespace {
struct HapticState {
    int alignments = 0;
};

HapticState& state()
{
    return Shared::instance<HapticState>();
}
} // namespace

void Haptics::performAlignment()
{
    ++state().alignments;
}

int sim::hapticAlignments()
{
    return state().alignments;
}

} // namespace tumblers::platform
