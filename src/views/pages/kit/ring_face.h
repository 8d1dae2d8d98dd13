#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tumblers {

// A round gauge `side` × `side`: a faint full ring with an arc over it from the top, clockwise, that
// covers `fraction` (clamped to 0…1), at full strength when lit and half when not, with any content
// in its middle. A new fraction is reached linearly over one second.
class RingFace : public QWidget {
    Q_OBJECT
public:
    RingFace(double fraction, const QColor& color, bool isLit, qreal side, qreal line, QWidget* inside = nullptr,
             QWidget* parent = nullptr);

    void setFraction(double fraction);
    void setColor(const QColor& color);
    void setLit(bool lit);
    double fraction() const { return fraction_; }
    // The fraction drawn now, clamped, while a change moves.
    double shownFraction() const;
    bool isLit() const { return lit_; }
    QWidget* inside() const { return inside_; }

    // Draws the ring and the arc into the square `box`.
    static void paintRing(QPainter& painter, const QRectF& box, double fraction, const QColor& color, bool lit,
                          qreal line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    double shown_;
    QColor color_;
    bool lit_;
    qreal side_;
    qreal line_;
    QWidget* inside_;
    QPointer<QVariantAnimation> move_;
};

} // namespace tumblers
