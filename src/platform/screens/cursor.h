#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace tumblers::platform {

// The system's current cursor as the pointer shows it: its image size in points and its hot spot,
// measured from the image's top-left corner.
struct CursorImage {
    QSizeF size;
    QPointF hotSpot;
};

// None when the system names no current cursor.
std::optional<CursorImage> currentSystemCursor();

} // namespace tumblers::platform
