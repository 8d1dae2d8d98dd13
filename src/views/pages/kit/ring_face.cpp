/*
 * Paints a round gauge whose arc travels to a new fraction over time. The target and the value
 * drawn now are kept apart: setFraction() stores the first at once, and an animation steps the
 * second and asks for a repaint each time. The drawing itself is a static function without state
 * of its own, so it works with any painter and box.
 */
#include "views/pages/kit/ring_face.h"

#include "views/kit/motion.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tumblers {

RingFace::RingFace(double fraction, const QColor& color, bool isLit, qreal side, qreal line, QWidget* inside,
                   QWidget* parent)
    : QWidget(parent), fraction_(fraction), shown_(fraction), color_(color), lit_(isLit), side_(side), line_(line),
      inside_(inside)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A side of 20.5 makes a widget of 21, while the ring is still painted in a square of 20.5
    // from the top left.
    const int edge = int(std::ceil(side));
    setFixedSize(edge, edge);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    if (inside) {
        // The content becomes a child of the gauge and is deleted with it; null leaves the middle
        // empty.
        inside->setParent(this);
        grid->addWidget(inside, 0, 0, Qt::AlignCenter);
    }
}

double RingFace::shownFraction() const
{
    // The stored value may lie outside the range and is clamped only for drawing: moving from 0.5
    // to 1.5, the arc is full after half a second and then stands still.
    return std::clamp(shown_, 0.0, 1.0);
}

void RingFace::setFraction(double fraction)
{
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    // Two running animations would write shown_ in turn, so the old one stops before anything else
    // sets it.
    if (move_)
        move_->stop();
    if (Motion::reduced() || !isVisible()) {
        shown_ = fraction;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(1000);
    animation->setEasingCurve(QEasingCurve::Linear);
    // Starting from the value on screen avoids a jump: a move from 0.2 to 0.8 interrupted at 0.5
    // goes on from 0.5.
    animation->setStartValue(shown_);
    animation->setEndValue(fraction);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    move_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RingFace::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void RingFace::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    update();
}

void RingFace::paintRing(QPainter& painter, const QRectF& box, double fraction, const QColor& color, bool lit,
                         qreal line)
{
    // The pen is centred on its path, so half the line is taken off each side: a box of 40 with a
    // line of 4 gives a circle of 36 whose outer edge touches the box.
    const QRectF circle = box.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QColor faint = color;
    faint.setAlphaF(float(color.alphaF() * 0.18));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faint, line, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (f > 0) {
        QColor arc = color;
        arc.setAlphaF(float(color.alphaF() * (lit ? 1.0 : 0.5)));
        painter.setPen(QPen(arc, line, Qt::SolidLine, Qt::RoundCap));
        // From the top, clockwise: Qt counts angles anticlockwise from three o'clock in 1/16 degree.
        painter.drawArc(circle, 90 * 16, -int(std::lround(f * 360 * 16)));
    }
    painter.restore();
}

void RingFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRing(painter, QRectF(0, 0, side_, side_), shownFraction(), color_, lit_, line_);
}

} // namespace tumblers
