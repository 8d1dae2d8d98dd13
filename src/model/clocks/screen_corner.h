#pragma once

#include <QList>
#include <QObject>

namespace tumblers {

namespace ScreenCornerEnum {
Q_NAMESPACE
// Where the corner clock sits; the raw value (stored) is the case name.
enum class ScreenCorner { topRight, topLeft, bottomRight, bottomLeft };
Q_ENUM_NS(ScreenCorner)
} // namespace ScreenCornerEnum

using ScreenCornerEnum::ScreenCorner;

// The corners in their order.
const QList<ScreenCorner>& allScreenCorners();

} // namespace tumblers
