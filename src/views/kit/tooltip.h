#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QString>

class QBrush;
class QPainter;
class QRectF;
class QWidget;

namespace tumblers {

// Tooltips in the panel's look: a rounded, themed label that follows the appearance of the widget it
// explains, in place of the platform's square box.
namespace Tooltip {
// Shows `text` for `over` near the global point; an empty text hides the tip.
void show(const QPoint& globalPos, const QString& text, QWidget* over);
void hide();
// The tip on screen, if any (for tests).
QWidget* shown();
// Routes every widget's tooltip (`QWidget::toolTip`) through `show`. The app calls it once at launch.
void install();
} // namespace Tooltip

// Gives a frameless translucent window the shape of its rounded outline, kept as it resizes, while no
// compositor runs (its transparent corners would show black); with a compositor it has no shape.
void shapeWindow(QWidget* window, qreal radius);

// The outline that the ground of such a window fills, in the coordinates of `widget` inside it: the
// rounded rectangle `rect`, or while the window has a shape, the shape's own outline, so that every
// pixel the shape lets through is painted and none shows black.
QPainterPath windowOutline(const QWidget* widget, const QRectF& rect, qreal radius);
// The window's edge: a line one point wide just inside that outline, in `brush`.
void paintWindowEdge(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius, const QBrush& brush);

} // namespace tumblers
