/*
 * Animates falling snow and a growing pile in a see-through window, repainting only what changed.
 * A timer tick steps both emitters and composes a frame, the damage tracker compares it with the
 * frame before, and the resulting region goes straight into the backing store or, failing that,
 * through an ordinary widget update. Paint events don't advance time: they draw the last composed
 * frame again. The pile's picture is made on the thread pool and handed back on the main thread.
 * Each composed frame has to pass through the damage tracker once, or flakes of a skipped frame
 * would stay on the screen.
 */
#include "views/overlays/snow_view.h"

#include "system/overlays/snow_window.h"
#include "views/kit/shapes.h"

#include <QApplication>
#include <QBackingStore>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tumblers {

// The timer is only set up here. It starts in follow, once the view is visible and the snow is not
// paused.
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
    // In points; the image has this size times the ratio, so a 1440 point wide screen at ratio 2
    // gives 2880 pixels across.
    const QSizeF logical(width, SnowWindow::pileHeight + pileMargin);
    const QSize pixels = (logical * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    // The outline has y up from the bottom edge; the picture's y runs down from its top.
    QPainterPath outline;
    outline.addPolygon(pile);
    outline.closeSubpath();
    // A point is scaled first and moved second, so y becomes height minus y: the outline's bottom
    // edge at 0 lands on the picture's last row.
    QTransform flip;
    flip.translate(0, logical.height());
    flip.scale(1, -1);
    outline = flip.map(outline);

    QImage edge(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended into
    // it.
    edge.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has let go of the image before the blur
        // works on the pixels.
        QPainter painter(&edge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(outline, Qt::black);
    }
    // The blur radius follows the ratio, 3 pixels at ratio 1 and 6 at ratio 2, so the edge looks
    // equally soft on both.
    blurAlpha(edge, int(std::lround(3 * ratio)));
    tintAlpha(edge, QColor::fromRgbF(1, 1, 1, 0.6f));

    // The sharp pile goes over the blurred white shape, which stays visible only where it spreads
    // past the outline.
    QPainter painter(&edge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    QLinearGradient fill(0, logical.height(), 0, logical.height() - SnowWindow::pileHeight);
    fill.setColorAt(0, QColor::fromRgbF(0.86f, 0.91f, 0.97f, 0.95f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.97f));
    painter.fillPath(outline, fill);
    painter.end();
    // Set only after painting: the painter above scales by the ratio itself, and an image that
    // already carried the ratio would be scaled twice.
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
    // Marks this ratio as under way, so the frames drawn meanwhile don't start the same work
    // again. The result is also checked against it.
    pileMaking_ = ratio;
    // The outline and width are copied out here, so the worker never reads the snow window, which
    // may go away while it runs.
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
            // Composes the same moment again so that the pile appears even when the timer is
            // stopped. The pile's row count leaves -1, which makes the damage tracker repaint its
            // strip.
            if (view->composed_)
                view->frameAt(view->frameTime_);
        }, Qt::QueuedConnection);
    }));
}

// Both emitters are stepped before either is asked for its draws, and the near flakes are appended
// last so that they cover the far ones. The frame is reused between calls, so its draws and pile
// fields are reset first.
void SnowView::composeFrame(SnowWindow& snow, double time, qreal ratio, const QImage& pile, SnowFrame& frame)
{
    snow.far.step(time);
    snow.near.step(time);
    frame.draws.clear();
    snow.far.frame(time, ratio, frame.draws);
    snow.near.frame(time, ratio, frame.draws);
    frame.pile = QImage();
    frame.pileRows = -1;
    if (!snow.pile || pile.isNull())
        return;
    const double height = snow.far.bounds.height();
    const double grown = snow.pile->scaleAt(time);
    // The pile grows about the bottom edge, a pixel at a time: its picture at each height is made
    // once, so that a frame copies it instead of scaling the screen-wide picture again.
    const int rows = std::max(1, int(std::lround(pile.height() * grown)));
    frame.pileRows = std::min(rows, pile.height());
    // At full height the picture is used as it is, without a scaled copy.
    if (rows >= pile.height()) {
        frame.pile = pile;
        frame.pileAt = QPointF(0, height - pile.deviceIndependentSize().height());
        return;
    }
    struct Grown {
        int rows = 0;
        QImage image;
    };
    // Shared by all snow views and not locked, so frames must be composed on one thread.
    static QHash<qint64, Grown> kept; // by the pile's picture: one per screen
    // A picture made anew has a new key, so old entries would pile up. Once nine are held, the
    // next unknown key empties the cache, and pictures still in use are scaled again when needed.
    if (kept.size() > 8 && !kept.contains(pile.cacheKey()))
        kept.clear();
    Grown& shown = kept[pile.cacheKey()];
    if (shown.rows != rows || shown.image.isNull()) {
        shown = {rows, pile.scaled(pile.width(), rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
        shown.image.setDevicePixelRatio(pile.devicePixelRatio());
    }
    frame.pile = shown.image;
    // Rows are device pixels and the position is in points: 30 rows at ratio 2 on a 900 point high
    // screen start at 885 and end at the bottom edge.
    frame.pileAt = QPointF(0, height - rows / pile.devicePixelRatio());
}

void SnowView::drawFrame(QPainter& painter, const SnowFrame& frame, const QRegion* changed)
{
    if (!frame.pile.isNull()) {
        const QRectF strip(frame.pileAt, frame.pile.deviceIndependentSize());
        if (!changed) {
            painter.drawImage(frame.pileAt, frame.pile);
        } else if (const QRegion within = *changed & strip.toAlignedRect(); !within.isEmpty()) {
            // The pile is partly see-through, so drawing it again where the old one was not
            // cleared would make it denser. The clip is intersected to keep one the painter
            // already has.
            painter.save();
            painter.setClipRegion(within, Qt::IntersectClip);
            painter.drawImage(frame.pileAt, frame.pile);
            painter.restore();
        }
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    platform::EmitterLayer::draw(painter, frame.draws, ratio);
}

void SnowView::paintFrame(QPainter& painter, SnowWindow& snow, double time, const QImage& pile)
{
    SnowFrame frame;
    composeFrame(snow, time, painter.device() ? painter.device()->devicePixelRatioF() : 1.0, pile, frame);
    drawFrame(painter, frame);
}

// Sorts the rectangles into bands of rows, joins near spans in each band and returns the pieces as
// a region. A piece is as high as its band, so the result may cover more than the rectangles but
// not less within the bounds.
QRegion SnowDamage::merged(const std::vector<QRect>& rects, const QRect& bounds, int band, int gap)
{
    // Rounded up so that a partial band counts: 900 points in bands of 8 give 113, the last one 4
    // points high.
    const int rows = (bounds.height() + band - 1) / band;
    if (rows <= 0 || bounds.width() <= 0)
        return {};
    // Each rectangle as a span of x in every band of rows it reaches.
    if (spans_.size() < std::size_t(rows))
        spans_.resize(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        spans_[std::size_t(row)].clear();
    for (const QRect& rect : rects) {
        const QRect inside = rect.intersected(bounds);
        if (inside.isEmpty())
            continue;
        // Counted from the top of the bounds: with bands of 8, a rectangle from row 13 to row 17
        // falls into bands 1 and 2.
        const int first = (inside.top() - bounds.top()) / band;
        const int last = (inside.bottom() - bounds.top()) / band;
        for (int row = first; row <= last; ++row)
            spans_[std::size_t(row)].emplace_back(inside.left(), inside.right() + 1);
    }
    // Spans closer than `gap` become one (a few larger rectangles clip and reach the screen faster than
    // many small ones); the rectangles come out sorted by y, then x, as a region takes them whole.
    pieces_.clear();
    for (int row = 0; row < rows; ++row) {
        auto& line = spans_[std::size_t(row)];
        if (line.empty())
            continue;
        std::sort(line.begin(), line.end());
        const int top = bounds.top() + row * band;
        const int height = std::min(band, bounds.bottom() + 1 - top);
        int from = line.front().first;
        int to = line.front().second;
        // With a gap of 16, the spans 0 to 10, 20 to 30 and 60 to 70 become 0 to 30 and 60 to 70.
        // The first span meets itself here, which changes nothing.
        for (const auto& [left, right] : line) {
            if (left > to + gap) {
                pieces_.emplace_back(from, top, to - from, height);
                from = left;
            }
            to = std::max(to, right);
        }
        // The loop stores a piece only when the next one begins, so the last piece of the band is
        // added here.
        pieces_.emplace_back(from, top, to - from, height);
    }
    QRegion region;
    region.setRects(pieces_.data(), int(pieces_.size()));
    return region;
}

QRegion SnowDamage::repaintOf(const QRegion& changed, const QRect& bounds)
{
    constexpr int mostPieces = 3000;
    constexpr double mostShare = 0.45;
    if (changed.rectCount() > mostPieces)
        return QRegion(bounds);
    // A region's rectangles don't overlap, so their areas add up to the area covered. In a view of
    // 1000 by 800 the limit is 360000 square points.
    double area = 0;
    for (const QRect& rect : changed)
        area += double(rect.width()) * rect.height();
    return area > mostShare * bounds.width() * bounds.height() ? QRegion(bounds) : changed;
}

QRegion SnowDamage::advance(const SnowFrame& frame, const QSize& size, qreal ratio)
{
    const QRect bounds(QPoint(), size);
    // Each flake's pixels, rounded out to whole points.
    changed_.assign(shown_.begin(), shown_.end());
    shown_.clear();
    for (const platform::EmitterDraw& draw : frame.draws) {
        const QRect& pixels = draw.pixels;
        // At ratio 2, pixels 7 to 10 become points 3 to 6, since 3.5 rounds down and 5.5 rounds
        // up. Rounding inwards would leave slivers of old flakes.
        const int left = int(std::floor(pixels.left() / ratio));
        const int top = int(std::floor(pixels.top() / ratio));
        const int right = int(std::ceil((pixels.right() + 1) / ratio));
        const int bottom = int(std::ceil((pixels.bottom() + 1) / ratio));
        shown_.emplace_back(left, top, right - left, bottom - top);
    }
    changed_.insert(changed_.end(), shown_.begin(), shown_.end());
    QRegion region = merged(changed_, bounds);
    if (region.rectCount() > finestPieces)
        region = merged(changed_, bounds, coarseBand, coarseGap);
    // The pile grows slowly: its strip is repainted when its height reaches another pixel.
    if (frame.pileRows != pileRows_) {
        if (frame.pileRows >= 0 || pileRows_ >= 0) {
            const double height = SnowWindow::pileHeight + pileMargin;
            // The whole strip is taken and not just the new row, because scaling the picture to
            // another height shifts all its rows.
            region += QRectF(0, size.height() - height - 1, size.width(), height + 1).toAlignedRect().intersected(bounds);
        }
        pileRows_ = frame.pileRows;
    }
    return region;
}

void SnowView::paintEvent(QPaintEvent*)
{
    if (!snow_)
        return;
    // Qt clips the painter to the region to repaint; a see-through window's backing store clears that
    // region itself before anything paints.
    QPainter painter(this);
    if (!window()->testAttribute(Qt::WA_TranslucentBackground)) {
        // Source mode replaces the pixels; blending a transparent colour over them would leave the
        // old frame in place.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const qreal ratio = devicePixelRatioF();
    if (snow_->pile && (pile_.isNull() || pile_.devicePixelRatio() != ratio) && pileMaking_ != ratio)
        makePile(ratio);
    if (!composed_) {
        // The first frame: what it paints is what the next one clears.
        frameTime_ = snow_->time();
        composeFrame(*snow_, frameTime_, ratio, pile_, frame_);
        // The returned region is dropped, as this paint event already covers the view. The call is
        // needed to record where the flakes are.
        damage_.advance(frame_, size(), ratio);
        composed_ = true;
    }
    drawFrame(painter, frame_);
}

bool SnowView::paintChanged(const QRegion& changed)
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    // The store is usable only when the window is exposed and the store has its current size. A
    // false return makes the caller fall back on update.
    if (!handle || !store || !handle->isExposed() || store->size() != top->size()
        || !top->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    // The region is in the view's coordinates, the store in the window's. The painter is moved by
    // the same offset, so the frame and its clip stay in view coordinates.
    const QPoint offset = mapTo(top, QPoint());
    const QRegion inWindow = changed.translated(offset);
    // The see-through window's store clears the region it begins painting.
    store->beginPaint(inWindow);
    {
        QPainter painter(store->paintDevice());
        painter.translate(offset);
        drawFrame(painter, frame_, &changed);
    }
    store->endPaint();
    store->flush(inWindow, handle);
    return true;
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

// Starts or stops the timer to match visibility and pause. A timer already running keeps its
// interval.
void SnowView::follow()
{
    const bool run = snow_ && isVisible() && !snow_->isPaused();
    if (run && !frames_.isActive()) {
        // An unknown or implausible refresh rate counts as 60, which gives 17 ms between frames;
        // 120 gives 8 ms.
        const double rate = screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60;
        frames_.start(std::max(1, int(std::lround(1000 / rate))));
    } else if (!run) {
        frames_.stop();
    }
}

void SnowView::tick()
{
    // A fully faded window needs no frames. The timer then stays off until the view is shown again
    // or the pause state changes.
    if (!snow_ || snow_->window().alpha() <= 0) {
        frames_.stop();
        return;
    }
    frameAt(snow_->time());
}

void SnowView::frameAt(double time)
{
    if (!snow_)
        return;
    const qreal ratio = devicePixelRatioF();
    if (snow_->pile && (pile_.isNull() || pile_.devicePixelRatio() != ratio) && pileMaking_ != ratio)
        makePile(ratio);
    composeFrame(*snow_, time, ratio, pile_, frame_);
    frameTime_ = time;
    composed_ = true;
    const QRegion changed = SnowDamage::repaintOf(damage_.advance(frame_, size(), ratio), rect());
    // Direct painting comes first; when the store is not ready, the same region is queued for a
    // paint event, which draws the frame just composed.
    if (!changed.isEmpty() && !paintChanged(changed))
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
