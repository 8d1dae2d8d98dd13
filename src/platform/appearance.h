#pragma once

#include <QColor>

namespace tumblers::platform {

// The accent colour the user picked for controls (sRGB).
QColor accentColor();

} // namespace tumblers::platform
