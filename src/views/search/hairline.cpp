/*
 * Draws a separator that stretches with its parent, lets the mouse through and looks up the light
 * or dark scheme at each paint.
 */
#include "views/search/hairline.h"

#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

Hairline::Hairline(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::primary(Environment::isDark(this), 0.08));
}

} // namespace tumblers
