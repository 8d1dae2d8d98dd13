#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tumblers {

// The glow of a widget, which reaches past the widget's rectangle where the widget itself cannot
// paint: drawn by a companion beneath it (beneath the branch that holds it), in the nearest ancestor
// that has room for the glow, up to the window or the content of a scroll area; where none has room
// enough, the glow is drawn smaller, so that it always fades to nothing before any edge. It follows the widget's place,
// visibility and ancestors, takes no clicks and is gone with the widget.
class GlowHalo : public QWidget {
    Q_OBJECT
public:
    // Paints the glow of the target, whose rectangle `target` is in the halo's coordinates, with this
    // blur and offset (the ones asked for, or smaller where room is short).
    using Paint = std::function<void(QPainter& painter, const QRectF& target, qreal blur, const QPointF& offset)>;

    GlowHalo(QWidget* target, qreal blur, const QPointF& offset, Paint paint);

    // Whether the target glows now; repaints.
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    // The blur the glow is drawn with where it is placed now: the one asked for, or less.
    qreal fittedBlur() const { return blur_ * scale_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the glow fits in `host` (an ancestor of the target): the share of the blur it can have,
    // and the area it covers there.
    qreal fit(const QWidget* host, QRect* area) const;
    void follow();
    void watch(const QList<QWidget*>& widgets);
    QRect targetRect() const;

    QPointer<QWidget> target_;
    QPointer<QWidget> host_;
    QList<QPointer<QWidget>> watched_;
    qreal blur_;
    QPointF offset_;
    Paint paint_;
    bool lit_ = false;
    qreal scale_ = 1;
};

} // namespace tumblers
