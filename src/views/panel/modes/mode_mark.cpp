#include "views/panel/modes/mode_mark.h"

#include "model/catalog/mode_tint.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

#include <algorithm>

namespace tumblers {

void paintModeMark(QPainter& painter, const QRectF& rect, const Mode& mode, bool isOn, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = color(mode.tint);
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF disc(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    if (isOn) {
        QColor glow = tint;
        glow.setAlphaF(0.55);
        paintGlow(painter, disc, side / 2, glow, side * 0.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeGradient(tint, disc));
        painter.drawEllipse(disc);
        Glyphs::paint(painter, disc.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22), mode.symbol,
                      Qt::white, 0.45);
    } else {
        QColor fill = tint;
        fill.setAlphaF(dark ? 0.22 : 0.16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        Glyphs::paint(painter, disc.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22), mode.symbol,
                      dark ? tint.lighter(125) : tint, 0.45);
    }
    painter.restore();
}

ModeMark::ModeMark(const Mode& mode, bool isOn, qreal size, QWidget* parent)
    : QWidget(parent), mode_(mode), isOn_(isOn), size_(size)
{
    setFixedSize(int(size), int(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ModeMark::setMode(const Mode& mode, bool isOn)
{
    if (mode_ == mode && isOn_ == isOn)
        return;
    mode_ = mode;
    isOn_ = isOn;
    update();
}

QSize ModeMark::sizeHint() const
{
    return {int(size_), int(size_)};
}

void ModeMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintModeMark(painter, rect(), mode_, isOn_, Environment::isDark(this));
}

} // namespace tumblers
