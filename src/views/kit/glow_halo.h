#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>

class QPainter;
class QWidget;

namespace tumblers {

class GlowLayer;

// The glow of a widget, which reaches past the widget's rectangle. The widget paints the part inside
// its own rectangle beneath what it draws (`paintBeneath`); the rest is painted by the nearest ancestor
// that has room for the glow, up to the window or the content of a scroll area, on one layer over that
// ancestor's children, which draws every glow the ancestor holds: so the glow lies over whatever it falls
// on (the row around it, a form under a header) and fades into it instead of ending at its edge. Where
// no ancestor has room enough, the glow is drawn smaller, or not at all, so that it always fades to
// nothing before any edge. It follows the widget's place, visibility and ancestors, and goes with the
// widget (its parent).
class GlowHalo : public QObject {
    Q_OBJECT
public:
    // Paints the glow of the target, whose rectangle `target` is in the painter's coordinates, with this
    // blur and offset (the ones asked for, or smaller where room is short).
    using Paint = std::function<void(QPainter& painter, const QRectF& target, qreal blur, const QPointF& offset)>;

    GlowHalo(QWidget* target, qreal blur, const QPointF& offset, Paint paint);
    ~GlowHalo() override;

    // Whether the target glows now.
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    // The glow's look changed (its strength, its colour): paints it again wherever it shows.
    void repaint();
    // The part of the glow inside the target's own rectangle, for the target's paint event.
    void paintBeneath(QPainter& painter) const;

    // The blur the glow is drawn with where it is placed now: the one asked for, less where room is
    // short, 0 where it shows nowhere.
    qreal fittedBlur() const { return blur_ * scale_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GlowLayer;

    // The ancestor that holds the glow.
    QWidget* host() const;
    // Places the glow anew after a change of the target, its ancestors or its state.
    void place();
    void placeOnce();
    // How much of the glow fits in `host` (an ancestor of the target whose rectangle the target has
    // there), as a share of the blur; the area the whole glow would cover there.
    qreal fit(const QWidget* host, const QRect& box, QRect* area) const;
    // How far the glow reaches past the target on each side (left, top, right, bottom) at each share
    // of the blur tried (the whole, 0.95 … 0.1, none), by the pixel ratio; past every edge where the
    // glow would be too small to show.
    using Reaches = std::array<std::array<qreal, 4>, 20>;
    const Reaches& reaches(qreal ratio) const;
    void watch(const QList<QWidget*>& widgets);
    void paintAt(QPainter& painter, const QRectF& target) const;

    QWidget* target_;
    QPointer<GlowLayer> layer_;
    QList<QPointer<QWidget>> watched_;
    qreal blur_;
    QPointF offset_;
    Paint paint_;
    bool lit_ = false;
    bool placing_ = false;
    bool placeAgain_ = false;
    qreal scale_ = 0;
    // In the host's coordinates.
    QRect box_;
    QRect area_;
    mutable qreal reachRatio_ = 0;
    mutable Reaches reaches_;
};

} // namespace tumblers
