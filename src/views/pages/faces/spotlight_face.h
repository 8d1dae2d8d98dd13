#pragma once

#include "system/overlays/spotlight.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace tumblers {

// The spotlight tried on the page: a miniature desk under the dimming veil, with a soft hole of the
// chosen shape and size that follows the pointer over the face and rests at (0.6 W, 0.52 H)
// otherwise, when a hint asks for the pointer. A picture: hidden from assistive technology.
class SpotlightFace : public QWidget {
    Q_OBJECT
public:
    struct Hole {
        QRectF rect;
        qreal radius = 0;
        qreal blur = 0;
    };
    // The hole of a face W × H for the pointer (or the rest place) at p.
    static Hole hole(Spotlight::Shape shape, Spotlight::Size size, const QSizeF& face, const QPointF& p);
    static qreal baseRadius(Spotlight::Size size);
    static qreal veilOpacity(Spotlight::Dim dim);

    SpotlightFace(Spotlight::Shape shape, Spotlight::Size size, Spotlight::Dim dim, const QColor& tint, qreal height,
                  QWidget* parent = nullptr);

    void set(Spotlight::Shape shape, Spotlight::Size size, Spotlight::Dim dim);
    // The pointer in the face, or none when it is elsewhere.
    void setPointer(std::optional<QPointF> pointer);
    std::optional<QPointF> pointer() const { return pointer_; }
    // Where the hole stands now, and the veil's opacity now.
    QPointF holeCentre() const { return shownPoint_; }
    qreal shownVeil() const { return shownVeil_; }
    bool showsHint() const { return !pointer_.has_value(); }

    QSize sizeHint() const override { return {320, int(height_)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF restPoint() const;
    void paintDesk(QPainter& painter) const;

    Spotlight::Shape shape_;
    Spotlight::Size size_;
    Spotlight::Dim dim_;
    QColor tint_;
    qreal height_;
    std::optional<QPointF> pointer_;
    QPointF shownPoint_;
    qreal shownVeil_;
    qreal hintOpacity_ = 1;
    QImage desk_; // drawn once per size
};

} // namespace tumblers
