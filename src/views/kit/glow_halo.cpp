#include "views/kit/glow_halo.h"

#include "views/kit/shapes.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tumblers {

GlowHalo::GlowHalo(QWidget* target, qreal blur, const QPointF& offset, Paint paint)
    : QWidget(target->parentWidget()), target_(target), blur_(blur), offset_(offset), paint_(std::move(paint))
{
    setObjectName(QStringLiteral("GlowHalo"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    follow();
}

void GlowHalo::setLit(bool lit)
{
    if (lit_ != lit) {
        lit_ = lit;
        follow();
    }
    update();
}

bool GlowHalo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        if (watched == target_.data() || watched == parent_.data())
            follow();
        break;
    case QEvent::EnabledChange:
        if (watched == target_.data())
            update();
        break;
    default:
        break;
    }
    return false;
}

void GlowHalo::follow()
{
    QWidget* target = target_.data();
    QWidget* parent = target ? target->parentWidget() : nullptr;
    if (parent != parent_.data()) {
        if (parent_)
            parent_->removeEventFilter(this);
        parent_ = parent;
        // Out of a parent the target is not on screen: the halo waits, hidden, beside no one.
        setParent(parent);
        if (parent)
            parent->installEventFilter(this);
    }
    if (!target || !parent || !lit_ || target->isHidden()) {
        hide();
        return;
    }
    // How far the glow reaches past the target on each side, and how much of that the parent has;
    // where it has less, the glow is made smaller until it fits, or drawn not at all.
    const qreal ratio = devicePixelRatioF();
    const QRectF box = target->geometry();
    const QRectF inside = parent->rect();
    const qreal room[] = {box.left() - inside.left(), box.top() - inside.top(), inside.right() - box.right(),
                          inside.bottom() - box.bottom()};
    const auto reach = [&](qreal scale, int side) {
        const QPointF offset = offset_ * scale;
        const qreal shift[] = {-offset.x(), -offset.y(), offset.x(), offset.y()};
        return glowReach(blur_ * scale, ratio) + shift[side];
    };
    const auto fits = [&](qreal scale) {
        for (int side = 0; side < 4; ++side) {
            if (reach(scale, side) > room[side])
                return false;
        }
        return true;
    };
    qreal scale = 1;
    while (scale > 0 && !fits(scale))
        scale = scale > 0.1 ? scale - 0.05 : 0;
    if (glowReach(blur_ * scale, ratio) <= 0)
        scale = 0;
    scale_ = scale;
    const qreal wanted[] = {std::max(0.0, reach(1, 0)), std::max(0.0, reach(1, 1)), std::max(0.0, reach(1, 2)),
                            std::max(0.0, reach(1, 3))};
    const QRect area = box.adjusted(-wanted[0], -wanted[1], wanted[2], wanted[3]).toAlignedRect() & parent->rect();
    setGeometry(area);
    stackUnder(target);
    show();
    update();
}

void GlowHalo::paintEvent(QPaintEvent*)
{
    if (!target_ || !lit_ || scale_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, QRectF(target_->geometry()).translated(-pos()), blur_ * scale_, offset_ * scale_);
}

} // namespace tumblers
