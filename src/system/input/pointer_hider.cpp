#include "system/input/pointer_hider.h"

namespace tumblers {

std::optional<PointerHider::Delay> PointerHider::delayFromSeconds(qint64 seconds)
{
    switch (seconds) {
    case 2:
    case 3:
    case 5:
    case 10:
        return Delay(seconds);
    default:
        return std::nullopt;
    }
}

} // namespace tumblers
