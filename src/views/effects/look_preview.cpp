#include "views/effects/look_preview.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace tumblers {

void LookPreview::paint(QPainter& painter, const QRectF& rect, const Look& look)
{
    painter.fillRect(rect, look.fallback().color());
    if (const auto* color = look.as<Look::ColorLook>()) {
        painter.fillRect(rect, color->c.color());
    } else if (const auto* gradient = look.as<Look::GradientLook>()) {
        // 0 degrees runs left to right, 90 top to bottom (y down).
        constexpr double k = 0.7071067811865476;
        const double angle = gradient->angle * M_PI / 180;
        const auto at = [&](double sign) {
            return QPointF(rect.left() + rect.width() * (0.5 + sign * k * std::cos(angle)),
                           rect.top() + rect.height() * (0.5 + sign * k * std::sin(angle)));
        };
        QLinearGradient fill(at(-1), at(1));
        fill.setColorAt(0, gradient->a.color());
        fill.setColorAt(1, gradient->b.color());
        painter.fillRect(rect, fill);
    }
}

} // namespace tumblers
