#include "views/kit/shapes.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <vector>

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
    const int box = std::max(1, radius / 2);
    const int span = 2 * box + 1;
    // Each sum's mean, looked up: a division for every pixel of every pass costs more than the passes.
    std::vector<int> mean(std::size_t(255 * span + 1));
    for (std::size_t sum = 0; sum < mean.size(); ++sum)
        mean[sum] = int(sum) / span;
    // The alpha channel on its own, row by row; both passes walk it along its rows, so that the pass
    // down the columns moves through memory in order instead of a whole row's stride at each pixel.
    std::vector<int> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int* out = alpha.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = qAlpha(row[x]);
    }
    // Three box passes along each row, the edges held.
    std::vector<int> line(std::size_t(std::max(width, height)));
    for (int y = 0; y < height; ++y) {
        int* row = alpha.data() + std::size_t(y) * std::size_t(width);
        for (int round = 0; round < 3; ++round) {
            std::copy(row, row + width, line.begin());
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += line[std::size_t(std::clamp(i, 0, width - 1))];
            for (int x = 0; x < width; ++x) {
                row[x] = mean[std::size_t(sum)];
                sum += line[std::size_t(std::clamp(x + box + 1, 0, width - 1))] - line[std::size_t(std::clamp(x - box, 0, width - 1))];
            }
        }
    }
    // Three box passes down the columns, every column at once: a running sum per column.
    std::vector<int> source(alpha.size());
    std::vector<int> sums(static_cast<std::size_t>(width));
    const auto rowOf = [&](std::vector<int>& values, int y) {
        return values.data() + std::size_t(std::clamp(y, 0, height - 1)) * std::size_t(width);
    };
    for (int round = 0; round < 3; ++round) {
        source.swap(alpha);
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = -box; i <= box; ++i) {
            const int* in = rowOf(source, i);
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] += in[x];
        }
        for (int y = 0; y < height; ++y) {
            int* out = alpha.data() + std::size_t(y) * std::size_t(width);
            const int* entering = rowOf(source, y + box + 1);
            const int* leaving = rowOf(source, y - box);
            for (int x = 0; x < width; ++x) {
                out[x] = mean[std::size_t(sums[std::size_t(x)])];
                sums[std::size_t(x)] += entering[x] - leaving[x];
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int* in = alpha.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, in[x]);
    }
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
    static QCache<QByteArray, QPixmap> made(64);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The picture's key: its measures as they are (made each time a glow is drawn, so made cheaply).
    const qreal measures[] = {rect.width(), rect.height(), radius, blur, qreal(color.rgba()), ratio};
    const QByteArray key(reinterpret_cast<const char*>(measures), sizeof measures);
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

qreal glowReach(qreal blur, qreal ratio)
{
    const int radius = int(std::lround(blur * ratio));
    if (radius < 1)
        return 0;
    // Three box passes of half the radius each (blurAlpha), and a pixel of the shape's antialiasing.
    return (3 * std::max(1, radius / 2) + 1) / ratio;
}

} // namespace tumblers
