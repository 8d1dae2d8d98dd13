#include "views/kit/glow_halo.h"

#include "views/kit/shapes.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tumblers {

namespace {

// The content of a scroll area, beyond which a glow would not scroll with its widget.
bool isScrolledContent(const QWidget* widget)
{
    const QWidget* viewport = widget->parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// The shares of the blur a glow is tried at, largest first, until it fits; 0 when none does.
constexpr int fittedSteps = 19;
qreal fittedShare(int step)
{
    return step < fittedSteps ? 1 - 0.05 * step : 0;
}

} // namespace

// Paints the glows that a widget holds, where they lie past their own widgets: over the widget's
// children, so that a glow fades into what it falls on, and beneath the glowing widgets themselves.
// It stays above every child but those that lie over a glowing widget (a veil, a window's edge).
class GlowLayer : public QWidget {
public:
    explicit GlowLayer(QWidget* host) : QWidget(host)
    {
        setObjectName(QStringLiteral("GlowLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(host->rect());
        host->installEventFilter(this);
        show();
    }

    static GlowLayer* of(QWidget* host)
    {
        for (QObject* child : host->children()) {
            if (auto* found = dynamic_cast<GlowLayer*>(child))
                return found;
        }
        return new GlowLayer(host);
    }

    void add(GlowHalo* halo)
    {
        const bool first = halos_.isEmpty();
        if (!halos_.contains(halo))
            halos_.append(halo);
        // Placed anew for its first glow, and where a glowing widget's branch lies above the layer.
        const QObjectList& children = parentWidget()->children();
        QObject* branch = halo->target_;
        while (branch && branch->parent() != parentWidget())
            branch = branch->parent();
        if (first || children.indexOf(branch) > children.indexOf(this))
            restack(nullptr);
        update(halo->area_);
    }

    void remove(GlowHalo* halo)
    {
        halos_.removeAll(halo);
        update(halo->area_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize) {
                setGeometry(parentWidget()->rect());
                // The room the glows have here changed.
                const QList<GlowHalo*> halos = halos_;
                for (GlowHalo* halo : halos)
                    halo->place();
            } else if (event->type() == QEvent::ChildAdded) {
                const QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child != this && child->isWidgetType()) {
                    restack(child);
                    // Again once the child is placed, and after whatever else its arrival moves.
                    if (!restackQueued_) {
                        restackQueued_ = true;
                        QMetaObject::invokeMethod(
                            this,
                            [this] {
                                restackQueued_ = false;
                                restack(nullptr);
                            },
                            Qt::QueuedConnection);
                    }
                }
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const GlowHalo* halo : std::as_const(halos_)) {
            if (halo->scale_ <= 0 || !event->region().intersects(halo->area_))
                continue;
            // The glowing widgets lie over every glow here: each draws its own glow beneath itself.
            QRegion clip(halo->area_);
            for (const GlowHalo* other : std::as_const(halos_)) {
                if (other->scale_ > 0 && other->box_.intersects(halo->area_))
                    clip -= other->box_;
            }
            painter.save();
            painter.setClipRegion(clip);
            halo->paintAt(painter, QRectF(halo->box_));
            painter.restore();
        }
    }

private:
    // Above the children that hold glowing widgets and every child after them, but beneath the first
    // of those that lies over a glowing widget. A child being added is not yet where it will be: the
    // layer goes above it.
    void restack(const QObject* added)
    {
        QWidget* host = parentWidget();
        const QObjectList& children = host->children();
        qsizetype top = -1;
        for (const GlowHalo* halo : std::as_const(halos_)) {
            QWidget* branch = halo->target_;
            while (branch && branch->parentWidget() != host)
                branch = branch->parentWidget();
            if (branch)
                top = std::max(top, children.indexOf(branch));
        }
        if (top < 0)
            return;
        QWidget* under = nullptr;
        for (qsizetype index = top + 1; index < children.size() && !under; ++index) {
            QObject* child = children.at(index);
            if (child == this || child == added || !child->isWidgetType())
                continue;
            auto* widget = static_cast<QWidget*>(child);
            if (widget->isWindow() || widget->isHidden())
                continue;
            for (const GlowHalo* halo : std::as_const(halos_)) {
                if (halo->scale_ > 0 && widget->geometry().intersects(halo->box_)) {
                    under = widget;
                    break;
                }
            }
        }
        // The widget right above the layer now (other children, such as the host's layout, and windows
        // do not count).
        QObject* above = nullptr;
        for (qsizetype index = children.indexOf(this) + 1; index < children.size() && !above; ++index) {
            QObject* child = children.at(index);
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                above = child;
        }
        if (under && above != under)
            stackUnder(under);
        else if (!under && above)
            raise();
    }

    QList<GlowHalo*> halos_;
    bool restackQueued_ = false;
};

GlowHalo::GlowHalo(QWidget* target, qreal blur, const QPointF& offset, Paint paint)
    : QObject(target), target_(target), blur_(blur), offset_(offset), paint_(std::move(paint))
{
}

GlowHalo::~GlowHalo()
{
    if (layer_)
        layer_->remove(this);
    watch({});
}

QWidget* GlowHalo::host() const
{
    return layer_ ? layer_->parentWidget() : nullptr;
}

void GlowHalo::setLit(bool lit)
{
    if (lit_ == lit)
        return;
    lit_ = lit;
    place();
}

void GlowHalo::repaint()
{
    target_->update();
    if (layer_)
        layer_->update(area_);
}

void GlowHalo::paintBeneath(QPainter& painter) const
{
    if (scale_ > 0)
        paintAt(painter, QRectF(QPointF(), QSizeF(target_->size())));
}

void GlowHalo::paintAt(QPainter& painter, const QRectF& target) const
{
    paint_(painter, target, blur_ * scale_, offset_ * scale_);
}

bool GlowHalo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        place();
        break;
    case QEvent::EnabledChange:
        if (watched == target_)
            repaint();
        break;
    default:
        break;
    }
    return false;
}

const GlowHalo::Reaches& GlowHalo::reaches(qreal ratio) const
{
    if (ratio != reachRatio_) {
        reachRatio_ = ratio;
        for (int step = 0; step <= fittedSteps; ++step) {
            const qreal share = fittedShare(step);
            const qreal reach = glowReach(blur_ * share, ratio);
            const QPointF offset = offset_ * share;
            // A glow too small to show fits nowhere.
            const qreal none = reach > 0 ? 0 : std::numeric_limits<qreal>::infinity();
            reaches_[step] = {reach - offset.x() + none, reach - offset.y() + none, reach + offset.x() + none,
                              reach + offset.y() + none};
        }
    }
    return reaches_;
}

qreal GlowHalo::fit(const QWidget* host, const QRect& box, QRect* area) const
{
    // How far the glow reaches past the target on each side, and how much of that the host has;
    // where it has less, the glow is made smaller until it fits, or drawn not at all.
    const auto& reach = reaches(host->devicePixelRatioF());
    const QRectF inside = host->rect();
    const QRectF at = box;
    const qreal room[] = {at.left() - inside.left(), at.top() - inside.top(), inside.right() - at.right(),
                          inside.bottom() - at.bottom()};
    int step = 0;
    for (; step < fittedSteps; ++step) {
        const std::array<qreal, 4>& beyond = reach[step];
        if (beyond[0] <= room[0] && beyond[1] <= room[1] && beyond[2] <= room[2] && beyond[3] <= room[3])
            break;
    }
    const auto whole = [&](int side) {
        const qreal beyond = reach[0][side];
        return std::isfinite(beyond) ? std::max(0.0, beyond) : 0.0;
    };
    const QRectF wanted = at.adjusted(-whole(0), -whole(1), whole(2), whole(3));
    *area = wanted.toAlignedRect() & host->rect();
    return fittedShare(step);
}

void GlowHalo::watch(const QList<QWidget*>& widgets)
{
    bool same = widgets.size() == watched_.size();
    for (qsizetype index = 0; same && index < widgets.size(); ++index)
        same = watched_.at(index).data() == widgets.at(index);
    if (same)
        return;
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

void GlowHalo::place()
{
    // Placing can move what it watches (a new layer shows in its host): a change that comes in
    // meanwhile is placed once this placing is done.
    if (placing_) {
        placeAgain_ = true;
        return;
    }
    placing_ = true;
    for (int round = 0; round < 3; ++round) {
        placeAgain_ = false;
        placeOnce();
        if (!placeAgain_)
            break;
    }
    placing_ = false;
}

void GlowHalo::placeOnce()
{
    // The target and the ancestors it is tried in; the nearest where the whole glow fits holds it,
    // else the one where the most of it does.
    QList<QWidget*> followed;
    QWidget* host = nullptr;
    qreal scale = 0;
    QRect box;
    QRect area;
    if (lit_) {
        followed.append(target_);
        if (target_->isVisible()) {
            QPoint at = target_->pos();
            for (QWidget* candidate = target_->parentWidget(); candidate; candidate = candidate->parentWidget()) {
                const QRect there(at, target_->size());
                QRect covered;
                const qreal fitted = fit(candidate, there, &covered);
                if (fitted > scale) {
                    host = candidate;
                    scale = fitted;
                    box = there;
                    area = covered;
                }
                // The ancestors tried move the target in the host or may give the glow room; the host's
                // own size is followed by its layer, for all its glows.
                if (fitted < 1)
                    followed.append(candidate);
                if (fitted >= 1 || candidate->isWindow() || isScrolledContent(candidate))
                    break;
                at += candidate->pos();
            }
        }
    }
    if (host && scale < 1)
        followed.removeOne(host);
    watch(followed);
    const QRect before = area_;
    const qreal scaleBefore = scale_;
    if (host != this->host()) {
        if (layer_)
            layer_->remove(this);
        box_ = box;
        area_ = area;
        scale_ = scale;
        layer_ = host ? GlowLayer::of(host) : nullptr;
        if (layer_)
            layer_->add(this);
    } else if (box != box_ || area != area_ || scale != scale_) {
        box_ = box;
        area_ = area;
        scale_ = scale;
        if (layer_)
            layer_->update(QRegion(before) + area);
    }
    if (scale_ != scaleBefore)
        target_->update();
}

} // namespace tumblers
