#include "views/panel/surface.h"

#include "model/app/preferences.h"
#include "platform/screens/appearance.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers::Surface {

namespace {
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

bool isDark(const QWidget* on)
{
    switch (Preferences::shared().appearance()) {
    case Preferences::Appearance::dark:
        return true;
    case Preferences::Appearance::light:
        return false;
    case Preferences::Appearance::system:
        return Environment::isDark(on);
    }
    return true;
}

QList<QColor> layers(bool dark, bool glass)
{
    const QColor window = platform::windowBackgroundColor(false);
    if (!glass)
        return {dark ? Theme::ground() : window};
    // The thin material, then the tint that keeps text readable over whatever shows through.
    const QColor material = dark ? withAlpha(QColor(28, 30, 32), 0.55) : withAlpha(QColor(250, 250, 250), 0.6);
    const QColor tint = dark ? withAlpha(Theme::ground(), 0.9) : withAlpha(window, 0.55);
    return {material, tint};
}

void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QWidget* on)
{
    const bool dark = isDark(on);
    const bool glass = Preferences::shared().glass();
    const QPainterPath shape = continuousRect(rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QColor& layer : layers(dark, glass))
        painter.fillPath(shape, layer);
    if (glass) {
        // Light falling on the glass from above.
        QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.top() + std::min(rect.height(), 160.0)));
        sheen.setColorAt(0, withAlpha(Qt::white, dark ? 0.06 : 0.22));
        sheen.setColorAt(1, withAlpha(Qt::white, 0));
        painter.fillPath(shape, sheen);
    }
    painter.restore();
}

} // namespace tumblers::Surface
