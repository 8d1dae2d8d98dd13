#include "platform/appearance.h"

namespace tumblers::platform {

// The simulated Mac keeps the standard blue accent.
QColor accentColor()
{
    return QColor::fromRgb(0, 122, 255);
}

} // namespace tumblers::platform
