#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace tumblers::ReviewGold {

// The gold of review stars: from the top edge of the filled shape to its bottom, sRGB (1.0, 0.78,
// 0.22) to (0.96, 0.58, 0.10), both opaque.
QLinearGradient fill(const QRectF& shape);

// Draws `symbol` of the icon set centred in `box` (side: the smaller edge), filled with the gold.
void paintSymbol(QPainter& painter, const QRectF& box, const QString& symbol, qreal opacity = 1.0);

} // namespace tumblers::ReviewGold
