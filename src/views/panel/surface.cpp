#include "views/panel/surface.h"

#include "model/app/preferences.h"
#include "platform/screens/appearance.h"
#include "platform/screens/window_effects.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"

#include <QPainter>

namespace tumblers::Surface {

namespace {
QColor surfaceWithAlpha(QColor color, qreal alpha)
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

QList<QColor> layers(bool dark, bool glass, bool blurred)
{
    const QColor window = platform::windowBackgroundColor(false);
    if (!glass)
        return {dark ? Theme::ground() : window};
    // The thin material, then the tint that keeps text readable over whatever shows through. A sharp
    // background needs a denser tint: together the layers let through 1.5 % of it when dark and 3 %
    // when light, too little for its texts to be read.
    const QColor material = dark ? surfaceWithAlpha(QColor(28, 30, 32), 0.55) : surfaceWithAlpha(QColor(250, 250, 250), 0.6);
    const QColor tint = dark ? surfaceWithAlpha(Theme::ground(), blurred ? 0.9 : 0.967)
                             : surfaceWithAlpha(window, blurred ? 0.55 : 0.925);
    return {material, tint};
}

void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QWidget* on)
{
    const bool dark = isDark(on);
    const bool glass = Preferences::shared().glass();
    const QPainterPath shape = windowOutline(on, rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QColor& layer : layers(dark, glass, glass && platform::blursBehind()))
        painter.fillPath(shape, layer);
    if (glass) {
        // Light falling on the glass from above.
        QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.top() + std::min(rect.height(), 160.0)));
        sheen.setColorAt(0, surfaceWithAlpha(Qt::white, dark ? 0.06 : 0.22));
        sheen.setColorAt(1, surfaceWithAlpha(Qt::white, 0));
        painter.fillPath(shape, sheen);
    }
    painter.restore();
}

} // namespace tumblers::Surface
