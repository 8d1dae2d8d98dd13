#include "views/kit/glow_halo.h"

#include "views/kit/shapes.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tumblers {

namespace {

// The content of a scroll area, beyond which a glow would not scroll with its widget.
bool isScrolledContent(const QWidget* widget)
{
    const QWidget* viewport = widget->parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// The ancestors of `target` that may hold its glow, nearest first.
QList<QWidget*> glowHosts(const QWidget* target)
{
    QList<QWidget*> hosts;
    for (QWidget* widget = target->parentWidget(); widget; widget = widget->parentWidget()) {
        hosts.append(widget);
        if (widget->isWindow() || isScrolledContent(widget))
            break;
    }
    return hosts;
}

} // namespace

GlowHalo::GlowHalo(QWidget* target, qreal blur, const QPointF& offset, Paint paint)
    : QWidget(target->parentWidget()), target_(target), blur_(blur), offset_(offset), paint_(std::move(paint))
{
    setObjectName(QStringLiteral("GlowHalo"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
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

QRect GlowHalo::targetRect() const
{
    const QWidget* host = parentWidget();
    return target_ && host ? QRect(target_->mapTo(host, QPoint()), target_->size()) : QRect();
}

qreal GlowHalo::fit(const QWidget* host, QRect* area) const
{
    // How far the glow reaches past the target on each side, and how much of that the host has;
    // where it has less, the glow is made smaller until it fits, or drawn not at all.
    const qreal ratio = host->devicePixelRatioF();
    const QRectF box(target_->mapTo(host, QPoint()), target_->size());
    const QRectF inside = host->rect();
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
    if (area) {
        const qreal wanted[] = {std::max(0.0, reach(1, 0)), std::max(0.0, reach(1, 1)), std::max(0.0, reach(1, 2)),
                                std::max(0.0, reach(1, 3))};
        *area = box.adjusted(-wanted[0], -wanted[1], wanted[2], wanted[3]).toAlignedRect() & host->rect();
    }
    return scale;
}

void GlowHalo::watch(const QList<QWidget*>& widgets)
{
    for (const QPointer<QWidget>& widget : std::as_const(watched_)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    watched_.clear();
    for (QWidget* widget : widgets) {
        widget->installEventFilter(this);
        watched_.append(widget);
    }
}

void GlowHalo::follow()
{
    QWidget* target = target_.data();
    if (!target) {
        hide();
        return;
    }
    // The nearest host where the whole glow fits, else the one where the most of it does.
    const QList<QWidget*> hosts = glowHosts(target);
    QWidget* host = nullptr;
    qreal scale = -1;
    for (QWidget* candidate : hosts) {
        const qreal fitted = fit(candidate, nullptr);
        if (fitted > scale) {
            host = candidate;
            scale = fitted;
        }
        if (fitted >= 1)
            break;
    }
    // The target and every widget between it and its host move it within the host; the host's size
    // is its room.
    QList<QWidget*> followed{target};
    for (QWidget* widget = target->parentWidget(); widget && widget != host; widget = widget->parentWidget())
        followed.append(widget);
    if (host)
        followed.append(host);
    QList<QWidget*> watching;
    for (const QPointer<QWidget>& widget : std::as_const(watched_))
        watching.append(widget.data());
    if (host != host_.data() || followed != watching) {
        host_ = host;
        // Out of a parent the target is not on screen: the halo waits, hidden, beside no one.
        if (parentWidget() != host)
            setParent(host);
        watch(followed);
    }
    if (!host || !lit_ || !target->isVisibleTo(host)) {
        hide();
        return;
    }
    scale_ = std::max(0.0, scale);
    QRect area;
    fit(host, &area);
    setGeometry(area);
    // Beneath the branch of the host that holds the target.
    QWidget* branch = target;
    while (branch->parentWidget() != host)
        branch = branch->parentWidget();
    stackUnder(branch);
    show();
    update();
}

void GlowHalo::paintEvent(QPaintEvent*)
{
    if (!target_ || !lit_ || scale_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, QRectF(targetRect()).translated(-pos()), blur_ * scale_, offset_ * scale_);
}

} // namespace tumblers
