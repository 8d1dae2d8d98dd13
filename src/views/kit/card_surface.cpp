/*
 * Fills a card's shape with a colour chosen anew at each painting, from the surroundings of `on`
 * and the glass preference. The widget stores only its radius and raised state, so a change needs
 * no more than a repaint.
 */
#include "views/kit/card_surface.h"

#include "model/app/preferences.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

void paintCardSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool raised, const QWidget* on)
{
    QColor fill;
    if (Environment::panelContext(on) == PanelContext::window) {
        const bool dark = Environment::isDark(on);
        fill = Theme::quaternary(dark, (dark ? 0.5 : 0.42) + (raised ? 0.15 : 0));
    } else {
        const bool glass = Preferences::shared().glass();
        fill = QColor(255, 255, 255);
        fill.setAlphaF(glass ? (raised ? 0.08 : 0.04) : (raised ? 0.11 : 0.07));
    }
    // Keeps the antialiasing hint from staying on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRect(rect, cornerRadius), fill);
    painter.restore();
}

CardSurface::CardSurface(qreal cornerRadius, bool raised, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), raised_(raised)
{
    // `update` is overloaded; the empty `qOverload` picks the one without arguments.
    connect(&Preferences::shared(), &Preferences::glassChanged, this, qOverload<>(&QWidget::update));
}

void CardSurface::setRaised(bool raised)
{
    if (raised_ == raised)
        return;
    raised_ = raised;
    update();
}

void CardSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCardSurface(painter, rect(), cornerRadius_, raised_, this);
}

} // namespace tumblers
