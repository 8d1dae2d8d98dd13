/*
 * Scales an icon's outline into a box and fills it with a gradient measured on the drawn path's
 * own bounds, so the gold spans the visible shape and not the empty space around it.
 */
#include "views/feedback/review_gold.h"

#include "views/kit/glyphs.h"

namespace tumblers::ReviewGold {

QLinearGradient fill(const QRectF& shape)
{
    QLinearGradient gradient(shape.center().x(), shape.top(), shape.center().x(), shape.bottom());
    gradient.setColorAt(0, QColor::fromRgbF(1.0f, 0.78f, 0.22f));
    gradient.setColorAt(1, QColor::fromRgbF(0.96f, 0.58f, 0.10f));
    return gradient;
}

void paintSymbol(QPainter& painter, const QRectF& box, const QString& symbol, qreal opacity)
{
    const auto art = Glyphs::art(symbol);
    const qreal side = std::min(box.width(), box.height());
    // An unknown symbol draws nothing; the test is written as !(side > 0) so that a NaN side stops
    // here too.
    if (!art || !(side > 0))
        return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QTransform place;
    place.translate(square.left(), square.top());
    place.scale(side / 24.0, side / 24.0);
    const QPainterPath path = place.map(art->solid);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    painter.fillPath(path, fill(path.boundingRect()));
    painter.restore();
}

} // namespace tumblers::ReviewGold
