#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;
class QWindow;

namespace tumblers {

// The background of the drop-down panel and of the palette. Solid: the ground colour when dark, the
// window background otherwise. Glass: a translucent tinted fill (a thin material under the tint, with
// a faint sheen at the top), and the window asks the compositor to blur behind it where one offers
// that. Where nothing blurs, the tint is dense enough that what lies behind cannot be read through it.
namespace Surface {

// Whether the surface draws dark: the appearance preference, or the scheme of `on` when it follows
// the system.
bool isDark(const QWidget* on);

// The colour layers from the bottom, for `dark` and `glass`, over a blurred or a sharp background.
QList<QColor> layers(bool dark, bool glass, bool blurred);

// Paints the surface into `rect`, clipped to a continuous rounded rectangle of `cornerRadius`.
void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QWidget* on);

} // namespace Surface

} // namespace tumblers
