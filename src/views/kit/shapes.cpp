#include "views/kit/shapes.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tumblers {

namespace {

// The share of a corner's extent at which its two control points sit; with the 1.28 extent the
// curve starts with no curvature where the edge ends, which is what makes the corner look continuous.
constexpr qreal extentFactor = 1.28;
constexpr qreal controlFactor = 0.36;

} // namespace

void blurAlpha(QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return;
    const int width = image.width();
    const int height = image.height();
    // The pixels are reached through one pointer: a scan line asked of the image each time checks
    // whether it is shared.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [&](int l, int i, bool horizontal) {
        return reinterpret_cast<QRgb*>(bits + (horizontal ? l : i) * stride) + (horizontal ? i : l);
    };
    std::vector<int> line(std::max(width, height));
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? width : height;
        const int lines = horizontal ? height : width;
        const int box = std::max(1, radius / 2);
        for (int l = 0; l < lines; ++l) {
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < count; ++i)
                    line[i] = qAlpha(*at(l, i, horizontal));
                int sum = 0;
                for (int i = -box; i <= box; ++i)
                    sum += line[std::clamp(i, 0, count - 1)];
                for (int i = 0; i < count; ++i) {
                    *at(l, i, horizontal) = qRgba(0, 0, 0, sum / (2 * box + 1));
                    sum += line[std::clamp(i + box + 1, 0, count - 1)] - line[std::clamp(i - box, 0, count - 1)];
                }
            }
        }
    };
    pass(true);
    pass(false);
}

QPainterPath continuousRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    const qreal extent = std::clamp(radius * extentFactor, 0.0, limit);
    if (extent <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal c = extent * controlFactor;
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + extent, t);
    path.lineTo(r - extent, t);
    path.cubicTo(r - c, t, r, t + c, r, t + extent);
    path.lineTo(r, b - extent);
    path.cubicTo(r, b - c, r - c, b, r - extent, b);
    path.lineTo(l + extent, b);
    path.cubicTo(l + c, b, l, b - c, l, b - extent);
    path.lineTo(l, t + extent);
    path.cubicTo(l, t + c, l + c, t, l + extent, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void tintAlpha(QImage& image, const QColor& color)
{
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
}

void paintGlow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal blur,
               const QPointF& offset)
{
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    static QCache<QString, QPixmap> made(64);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("%1x%2 r%3 b%4 c%5 @%6")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(blur)
                            .arg(color.rgba(), 0, 16)
                            .arg(ratio);
    QPixmap* pixmap = made.object(key);
    if (!pixmap) {
        const qreal margin = std::ceil(blur * 2);
        const QSizeF logical(rect.width() + 2 * margin, rect.height() + 2 * margin);
        QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter shape(&image);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.scale(ratio, ratio);
            shape.fillPath(continuousRect(QRectF(QPointF(margin, margin), rect.size()), radius), Qt::black);
        }
        blurAlpha(image, int(std::lround(blur * ratio)));
        tintAlpha(image, color);
        pixmap = new QPixmap(QPixmap::fromImage(image));
        pixmap->setDevicePixelRatio(ratio);
        made.insert(key, pixmap);
    }
    const qreal margin = std::ceil(blur * 2);
    painter.drawPixmap(rect.topLeft() + offset - QPointF(margin, margin), *pixmap);
}

} // namespace tumblers
