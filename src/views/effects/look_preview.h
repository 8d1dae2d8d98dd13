#pragma once

#include "support/look.h"

class QPainter;
class QRectF;

namespace tumblers {

// A swatch of a look that fills the rectangle it is given; the caller clips it to its shape. Colours
// and gradients are drawn as they are; meshes, the wallpaper and pictures show their fallback colour
// until the look renderer exists.
namespace LookPreview {
void paint(QPainter& painter, const QRectF& rect, const Look& look);
} // namespace LookPreview

} // namespace tumblers
