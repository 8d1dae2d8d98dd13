/*
 * Paints a ring of spokes whose brightest one steps clockwise once a second. A looping animation
 * counts through the spokes, its handler stores the whole step, and painting works out each
 * spoke's opacity from that step. Showing starts the count unless motion is reduced; hiding stops
 * it.
 */
#include "views/kit/spinner.h"

#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tumblers {

namespace {
constexpr int spokes = 12;
}

Spinner::Spinner(qreal size, QWidget* parent) : QWidget(parent), size_(size), turn_(new QVariantAnimation(this))
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(L("In progress"));
    Accessibility::describe(this, QAccessible::Animation);
    turn_->setStartValue(0);
    turn_->setEndValue(spokes);
    turn_->setDuration(1000);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The end value 12 wraps to 0, the step the next loop starts with, so the seam shows no
        // extra spoke.
        const int step = value.toInt() % spokes;
        if (step != step_) {
            step_ = step;
            update();
        }
    });
}

QSize Spinner::sizeHint() const
{
    return size();
}

void Spinner::showEvent(QShowEvent*)
{
    if (!Motion::reduced())
        turn_->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    turn_->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const qreal radius = size_ / 2;
    const qreal width = std::max(1.5, size_ / 9);
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    for (int i = 0; i < spokes; ++i) {
        // With step 2, spoke 11 has age (2 - 11 + 12) % 12 = 3 and opacity 0.79; the oldest, age
        // 11, keeps 0.23.
        const int age = (step_ - i + spokes) % spokes; // 0 is the newest spoke
        QPen pen(Theme::primary(dark, 1.0 - age * 0.07), width, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        // The outer end stops half a pen width short, so the round cap ends on the radius.
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius + width / 2));
        painter.restore();
    }
}

} // namespace tumblers
