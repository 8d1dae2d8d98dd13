/*
 * Paints a small picture of a desk under a dark veil and cuts a soft hole where the pointer is.
 * Pointer moves arrive in setPointer() and new settings in set(); both let Motion drive
 * shownPoint_, shownVeil_ and hintOpacity_, the values paintEvent() draws from. The desk is kept
 * as an image until the size or pixel ratio changes, while the veil is made anew for each paint
 * because its hole moves.
 */
#include "views/pages/faces/spotlight_face.h"

#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

namespace {
QColor spotlightFaceWhite(qreal opacity)
{
    // Adding 0.5 rounds instead of cutting off: 0.07 is 17.85 and becomes 18, not 17.
    return QColor(255, 255, 255, int(opacity * 255 + 0.5));
}
} // namespace

qreal SpotlightFace::baseRadius(Spotlight::Size size)
{
    switch (size) {
    case Spotlight::Size::small:
        return 22.5;
    case Spotlight::Size::medium:
        return 35;
    case Spotlight::Size::large:
        return 50;
    }
    // Reached only by a value outside the enumeration, which is treated as medium; veilOpacity()
    // does the same.
    return 35;
}

qreal SpotlightFace::veilOpacity(Spotlight::Dim dim)
{
    switch (dim) {
    case Spotlight::Dim::light:
        return 0.4;
    case Spotlight::Dim::medium:
        return 0.6;
    case Spotlight::Dim::dark:
        return 0.78;
    }
    return 0.6;
}

// The hole is centred on p and scales with the base radius. At medium, 35, a circle is 70 by 70, a
// square has corners of 11.2, a rectangle is 119 wide with corners of 8.4, and the blur is 5.95.
SpotlightFace::Hole SpotlightFace::hole(Spotlight::Shape shape, Spotlight::Size size, const QSizeF& face,
                                        const QPointF& p)
{
    const qreal g = baseRadius(size);
    qreal width = 2 * g, height = 2 * g, radius = g, x = p.x();
    switch (shape) {
    case Spotlight::Shape::circle:
        break;
    case Spotlight::Shape::square:
        radius = 0.32 * g;
        break;
    case Spotlight::Shape::rectangle:
        width = 3.4 * g;
        radius = 0.24 * g;
        break;
    case Spotlight::Shape::band:
        // Twice the face's width and centred on the face, so the band's soft ends fall outside it.
        // Only the pointer's height moves a band.
        width = 2 * face.width();
        height = 1.1 * g;
        radius = 0;
        x = face.width() / 2;
        break;
    }
    return {QRectF(x - width / 2, p.y() - height / 2, width, height), radius, 0.17 * g};
}

// The veil starts at its final opacity, without a fade. shownPoint_ gets its first place from
// resizeEvent(), as the rest point depends on the size.
SpotlightFace::SpotlightFace(Spotlight::Shape shape, Spotlight::Size size, Spotlight::Dim dim, const QColor& tint,
                             qreal height, QWidget* parent)
    : QWidget(parent), shape_(shape), size_(size), dim_(dim), tint_(tint), height_(height), shownVeil_(veilOpacity(dim))
{
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, QAccessible::NoRole);
    PointerHover::track(this, std::nullopt, [this](std::optional<QPointF> point) { setPointer(point); });
}

QPointF SpotlightFace::restPoint() const
{
    return {0.6 * width(), 0.52 * height()};
}

void SpotlightFace::set(Spotlight::Shape shape, Spotlight::Size size, Spotlight::Dim dim)
{
    shape_ = shape;
    size_ = size;
    // Only the veil fades; shape and size switch at the next paint. The fade starts from the
    // opacity shown now, so a change in the middle of one does not jump.
    if (dim != dim_) {
        dim_ = dim;
        Motion::easeOut(this, "veil", 0.2, shownVeil_, veilOpacity(dim), [this](const QVariant& value) {
            shownVeil_ = value.toDouble();
            update();
        });
    }
    update();
}

void SpotlightFace::setPointer(std::optional<QPointF> pointer)
{
    // Has to be read before pointer_ is overwritten, to tell entering and leaving from a move
    // within the face.
    const bool wasAway = !pointer_;
    pointer_ = pointer;
    // A spring still returning to the rest point would pull the hole off the pointer, so it is
    // stopped before the point is set.
    if (pointer) {
        // The hole sticks to the pointer.
        Motion::stop(this, "point");
        shownPoint_ = *pointer;
    } else {
        Motion::spring(this, "point", Spring{0.35, 0.85}, shownPoint_, restPoint(), [this](const QVariant& value) {
            shownPoint_ = value.toPointF();
            update();
        });
    }
    // Moves within the face skip this, as they would restart the fade of the hint each time.
    if (wasAway != !pointer_) {
        Motion::easeOut(this, "hint", 0.15, hintOpacity_, pointer_ ? 0.0 : 1.0, [this](const QVariant& value) {
            hintOpacity_ = value.toDouble();
            update();
        });
    }
    update();
}

void SpotlightFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    desk_ = QImage();
    // A spring under way aims at the rest point of the old size, so it is stopped and the hole put
    // at the new one. With the pointer inside, the hole stays where it is.
    if (!pointer_) {
        Motion::stop(this, "point");
        shownPoint_ = restPoint();
    }
}

void SpotlightFace::paintDesk(QPainter& painter) const
{
    const QRectF face(rect());
    QLinearGradient ground(face.topLeft(), face.bottomRight());
    ground.setColorAt(0, QColor(61, 78, 158));
    ground.setColorAt(0.5, QColor(138, 98, 201));
    ground.setColorAt(1, mixed(tint_, 0, 0.1));
    painter.fillRect(face, ground);
    // Both windows are placed from the centre in fixed sizes, so a wider face shows more ground
    // around them, not larger windows. In each offset the second number is half the window's size.
    const QPointF centre = face.center();

    // The dark window: lines of text.
    const QRectF dark(centre + QPointF(-92 - 75, 16 - 48), QSizeF(150, 96));
    painter.fillPath(continuousRect(dark, 8), QColor(43, 46, 54));
    qreal y = dark.top() + 12;
    for (qreal w : {70, 96, 54, 84, 62}) {
        painter.fillPath(capsule(QRectF(dark.left() + 12, y, w, 4)), spotlightFaceWhite(0.22));
        y += 4 + 6;
    }

    // The light window: buttons, a title, text and a chart.
    const QRectF light(centre + QPointF(46 - 95, 6 - 61), QSizeF(190, 122));
    paintGlow(painter, light, 9, QColor(0, 0, 0, 89), 8, {0, 4});
    painter.fillPath(continuousRect(light, 9), Qt::white);
    const qreal left = light.left() + 10;
    y = light.top() + 10;
    qreal x = left;
    for (const QColor& c : {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawEllipse(QRectF(x, y, 6, 6));
        x += 10;
    }
    y += 6 + 7;
    painter.fillPath(capsule(QRectF(left, y, 92, 7)), QColor(29, 29, 31));
    y += 7 + 7;
    for (qreal w : {150, 132, 158, 104}) {
        painter.fillPath(capsule(QRectF(left, y, w, 4)), QColor(29, 29, 31, 77));
        y += 4 + 7;
    }
    // The chart starts 81 below the window's top and is 32 high, ending at 113 of 122. One more
    // line of text above would take 11 and push it over the edge.
    const qreal heights[] = {14, 24, 18, 32, 22, 28, 12};
    const QColor bars[] = {QColor(10, 132, 255), QColor(48, 209, 88), QColor(255, 159, 10)};
    for (int i = 0; i < 7; ++i) {
        // Subtracting the height from the common base line makes the bars stand on it; the
        // tallest, 32, fills the chart.
        const QRectF bar(left + i * 17, y + 32 - heights[i], 12, heights[i]);
        painter.fillPath(continuousRect(bar, 2), bars[i % 3]);
    }
}

void SpotlightFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    const QPainterPath frame = continuousRect(face, 18);
    const qreal ratio = devicePixelRatioF();

    // Compares device pixels, so a move to a screen with another pixel ratio redraws the desk too.
    if (desk_.size() != size() * ratio) {
        desk_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        desk_.setDevicePixelRatio(ratio);
        desk_.fill(Qt::transparent);
        QPainter deskPainter(&desk_);
        deskPainter.setRenderHint(QPainter::Antialiasing);
        paintDesk(deskPainter);
    }
    painter.save();
    painter.setClipPath(frame);
    painter.drawImage(QPointF(0, 0), desk_);

    // The veil with the hole taken out of it.
    QImage veil(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    veil.setDevicePixelRatio(ratio);
    veil.fill(QColor(0, 0, 0, int(shownVeil_ * 255 + 0.5)));
    {
        // The block ends this painter before the veil is drawn onto the widget.
        QPainter veilPainter(&veil);
        veilPainter.setRenderHint(QPainter::Antialiasing);
        // Takes away the veil in proportion to the alpha painted, so the soft edge thins it
        // gradually and the black itself never shows. The veil needs its own image, or the desk
        // would be erased with it.
        veilPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        const Hole cut = hole(shape_, size_, face.size(), shownPoint_);
        paintGlow(veilPainter, cut.rect, cut.radius, Qt::black, cut.blur);
    }
    painter.drawImage(QPointF(0, 0), veil);

    if (hintOpacity_ > 0) {
        painter.setOpacity(hintOpacity_);
        const QString hint = L("Move the pointer here to try it");
        const QFont font = Theme::font(11, QFont::DemiBold);
        const qreal w = QFontMetricsF(font).horizontalAdvance(hint) + 20;
        const QRectF pill(face.center().x() - w / 2, face.bottom() - 9 - 22, w, 22);
        painter.fillPath(capsule(pill), QColor(0, 0, 0, 140));
        painter.setFont(font);
        painter.setPen(spotlightFaceWhite(0.8));
        painter.drawText(pill, Qt::AlignCenter, hint);
        painter.setOpacity(1);
    }
    // Lifts the rounded clip, so that it does not cut into the rim stroked next.
    painter.restore();
    painter.strokePath(continuousRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 17.5), QPen(spotlightFaceWhite(0.07), 1));
}

} // namespace tumblers
