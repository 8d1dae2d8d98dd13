// The simulated Mac has no trackpad that gives feedback: nothing is felt, each pattern is counted.

#include "platform/sim/input/haptics_control.h"

#include "support/shared.h"

namespace tumblers::platform {

namespace {
struct HapticState {
    int alignments = 0;
};

HapticState& hapticsState()
{
    return Shared::instance<HapticState>();
}
} // namespace

void Haptics::performAlignment()
{
    ++hapticsState().alignments;
}

int sim::hapticAlignments()
{
    return hapticsState().alignments;
}

} // namespace tumblers::platform
