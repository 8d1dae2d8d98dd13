#include "views/overlays/snow_view.h"

#include "system/overlays/snow_window.h"
#include "views/kit/shapes.h"

#include <QApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tumblers {

SnowView::SnowView(SnowWindow& snow, QWidget* parent)
    : QWidget(parent)
    , snow_(&snow)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &SnowView::tick);
    connect(&snow, &SnowWindow::pausedChanged, this, &SnowView::follow);
}

namespace {
// Room round the pile's picture for its soft edge.
constexpr qreal pileMargin = 6;
} // namespace

namespace {

// The pile's picture for a screen `width` points wide (see SnowView::pileImage); it touches nothing
// shared, so that it can be made on the thread pool.
QImage snowPilePicture(const QPolygonF& pile, double width, qreal ratio)
{
    const QSizeF logical(width, SnowWindow::pileHeight + pileMargin);
    const QSize pixels = (logical * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    // The outline has y up from the bottom edge; the picture's y runs down from its top.
    QPainterPath outline;
    outline.addPolygon(pile);
    outline.closeSubpath();
    QTransform flip;
    flip.translate(0, logical.height());
    flip.scale(1, -1);
    outline = flip.map(outline);

    QImage edge(pixels, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    {
        QPainter painter(&edge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(outline, Qt::black);
    }
    blurAlpha(edge, int(std::lround(3 * ratio)));
    tintAlpha(edge, QColor::fromRgbF(1, 1, 1, 0.6f));

    QPainter painter(&edge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    QLinearGradient fill(0, logical.height(), 0, logical.height() - SnowWindow::pileHeight);
    fill.setColorAt(0, QColor::fromRgbF(0.86f, 0.91f, 0.97f, 0.95f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.97f));
    painter.fillPath(outline, fill);
    painter.end();
    edge.setDevicePixelRatio(ratio);
    return edge;
}

} // namespace

QImage SnowView::pileImage(const SnowWindow& snow, qreal ratio)
{
    if (!snow.pile)
        return {};
    return snowPilePicture(snow.pile->outline, snow.far.bounds.width(), ratio);
}

void SnowView::makePile(qreal ratio)
{
    pileMaking_ = ratio;
    const QPolygonF outline = snow_->pile->outline;
    const double width = snow_->far.bounds.width();
    QPointer<SnowView> view = this;
    // Handed over on the main thread from its event loop; a view gone or at another ratio by then
    // drops it.
    static_cast<void>(QtConcurrent::run([view, outline, width, ratio] {
        const QImage made = snowPilePicture(outline, width, ratio);
        QMetaObject::invokeMethod(qApp, [view, made, ratio] {
            if (!view || view->pileMaking_ != ratio)
                return;
            view->pileMaking_ = 0;
            view->pile_ = made;
            const double height = SnowWindow::pileHeight + pileMargin;
            view->update(QRectF(0, view->height() - height - 1, view->width(), height + 1).toAlignedRect());
        }, Qt::QueuedConnection);
    }));
}

void SnowView::paintFrame(QPainter& painter, SnowWindow& snow, double time, const QImage& pile)
{
    const double height = snow.far.bounds.height();
    snow.far.step(time);
    snow.near.step(time);
    if (snow.pile && !pile.isNull()) {
        const QSizeF size = pile.deviceIndependentSize();
        const double grown = snow.pile->scaleAt(time);
        // The pile grows about the bottom edge, a pixel at a time: its picture at each height is made
        // once, so that a frame copies it instead of scaling the screen-wide picture again.
        const int rows = std::max(1, int(std::lround(pile.height() * grown)));
        struct Grown {
            int rows = 0;
            QImage image;
        };
        static QHash<qint64, Grown> kept; // by the pile's picture: one per screen
        if (rows >= pile.height()) {
            painter.drawImage(QPointF(0, height - size.height()), pile);
        } else {
            Grown& shown = kept[pile.cacheKey()];
            if (shown.rows != rows || shown.image.isNull()) {
                shown = {rows, pile.scaled(pile.width(), rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
                shown.image.setDevicePixelRatio(pile.devicePixelRatio());
            }
            painter.drawImage(QPointF(0, height - rows / pile.devicePixelRatio()), shown.image);
            if (kept.size() > 8)
                kept.clear();
        }
    }
    snow.far.paint(painter, time);
    snow.near.paint(painter, time);
}

QRegion SnowDamage::merged(const QList<QRectF>& rects, const QRect& bounds, int band, int gap)
{
    const int rows = (bounds.height() + band - 1) / band;
    if (rows <= 0 || bounds.width() <= 0)
        return {};
    // Each rectangle, rounded out to whole points, as a span of x in every band of rows it reaches.
    std::vector<std::vector<std::pair<int, int>>> spans(static_cast<std::size_t>(rows));
    for (const QRectF& rect : rects) {
        const QRect inside = rect.toAlignedRect().intersected(bounds);
        if (inside.isEmpty())
            continue;
        const int first = (inside.top() - bounds.top()) / band;
        const int last = (inside.bottom() - bounds.top()) / band;
        for (int row = first; row <= last; ++row)
            spans[std::size_t(row)].emplace_back(inside.left(), inside.right() + 1);
    }
    // Spans closer than `gap` become one (a few larger rectangles clip and reach the screen faster than
    // many small ones); the rectangles come out sorted by y, then x, as a region takes them whole.
    std::vector<QRect> merged;
    for (int row = 0; row < rows; ++row) {
        auto& line = spans[std::size_t(row)];
        if (line.empty())
            continue;
        std::sort(line.begin(), line.end());
        const int top = bounds.top() + row * band;
        const int height = std::min(band, bounds.bottom() + 1 - top);
        int from = line.front().first;
        int to = line.front().second;
        for (const auto& [left, right] : line) {
            if (left > to + gap) {
                merged.emplace_back(from, top, to - from, height);
                from = left;
            }
            to = std::max(to, right);
        }
        merged.emplace_back(from, top, to - from, height);
    }
    QRegion region;
    region.setRects(merged.data(), int(merged.size()));
    return region;
}

QRegion SnowDamage::repaintOf(const QRegion& changed, const QRect& bounds)
{
    constexpr int mostPieces = 1000;
    constexpr double mostShare = 0.45;
    if (changed.rectCount() > mostPieces)
        return QRegion(bounds);
    double area = 0;
    for (const QRect& rect : changed)
        area += double(rect.width()) * rect.height();
    return area > mostShare * bounds.width() * bounds.height() ? QRegion(bounds) : changed;
}

QRegion SnowDamage::advance(SnowWindow& snow, double time, qreal ratio)
{
    snow.far.step(time);
    snow.near.step(time);
    QList<QRectF> now = snow.far.particleBounds(time, ratio);
    now += snow.near.particleBounds(time, ratio);
    const QSizeF size = snow.far.bounds.size();
    const QRect bounds(QPoint(), QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    QList<QRectF> changed = shown_;
    changed += now;
    QRegion region = merged(changed, bounds);
    if (region.rectCount() > finestPieces)
        region = merged(changed, bounds, coarseBand, coarseGap);
    shown_ = std::move(now);
    // The pile grows slowly: its strip is repainted when its height reaches another pixel.
    if (snow.pile) {
        const int pixels = int(std::lround(SnowWindow::pileHeight * snow.pile->scaleAt(time) * ratio));
        if (pixels != pilePixels_) {
            const double height = SnowWindow::pileHeight + pileMargin;
            region += QRectF(0, size.height() - height - 1, size.width(), height + 1).toAlignedRect().intersected(bounds);
            pilePixels_ = pixels;
        }
    }
    return region;
}

void SnowView::paintEvent(QPaintEvent*)
{
    if (!snow_)
        return;
    // Qt clips the painter to the region that changed: only that is cleared and painted again. A
    // see-through window's backing store clears that region itself before anything paints.
    QPainter painter(this);
    if (!window()->testAttribute(Qt::WA_TranslucentBackground)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const qreal ratio = devicePixelRatioF();
    if (snow_->pile && (pile_.isNull() || pile_.devicePixelRatio() != ratio) && pileMaking_ != ratio)
        makePile(ratio);
    if (!frameTime_) {
        // The first frame: what it paints is what the next one clears.
        frameTime_ = snow_->time();
        damage_.advance(*snow_, *frameTime_, devicePixelRatioF());
    }
    paintFrame(painter, *snow_, *frameTime_, pile_);
}

void SnowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void SnowView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    follow();
}

void SnowView::follow()
{
    const bool run = snow_ && isVisible() && !snow_->isPaused();
    if (run && !frames_.isActive()) {
        const double rate = screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60;
        frames_.start(std::max(1, int(std::lround(1000 / rate))));
    } else if (!run) {
        frames_.stop();
    }
}

void SnowView::tick()
{
    if (!snow_ || snow_->window().alpha() <= 0) {
        frames_.stop();
        return;
    }
    const double time = snow_->time();
    const QRegion changed = SnowDamage::repaintOf(damage_.advance(*snow_, time, devicePixelRatioF()), rect());
    frameTime_ = time;
    if (!changed.isEmpty())
        update(changed);
}

namespace {

class SnowWindowViews : public SnowWindows {
public:
    void showSnow(SnowWindow& snow) override
    {
        const QSizeF size = snow.window().frame().size();
        auto* view = new SnowView(snow);
        view->resize(size.toSize());
        snow.window().setContentView(view);
    }
};

} // namespace

std::unique_ptr<SnowWindows> makeSnowWindows()
{
    return std::make_unique<SnowWindowViews>();
}

} // namespace tumblers
