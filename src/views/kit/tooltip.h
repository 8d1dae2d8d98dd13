#pragma once

#include <QPoint>
#include <QString>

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

} // namespace tumblers
