/*
 * Paints a screen black except for a soft hole that moves. Each change signal from the spotlight
 * window invalidates the area the hole covered before and covers now, and the paint event clears
 * that area before drawing strips and hole again. The spotlight's geometry has y up, so it is
 * flipped on its way to the painter and to the update region alike.
 */
#include "views/overlays/spotlight_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace tumblers {

namespace {

// A rectangle with y up from the bottom edge, in a view of that height with y down.
QRectF flipped(const QRectF& rect, double height)
{
    // In a view 900 high, a rectangle 50 high starting 100 above the bottom gets its top at 900 -
    // 100 - 50 = 750.
    return {rect.left(), height - rect.top() - rect.height(), rect.width(), rect.height()};
}

} // namespace

SpotlightView::SpotlightView(SpotlightWindow& spotlight, QWidget* parent)
    : QWidget(parent)
    , spotlight_(&spotlight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&spotlight, &SpotlightWindow::changed, this, &SpotlightView::moved);
}

void SpotlightView::paintSpotlight(QPainter& painter, const SpotlightWindow& spotlight)
{
    const double height = spotlight.bounds().height();
    for (const QRectF& strip : spotlight.strips()) {
        if (!strip.isEmpty())
            painter.fillRect(flipped(strip, height), Qt::black);
    }
    if (spotlight.holeVisible())
        painter.drawImage(flipped(spotlight.holeFrame(), height), spotlight.holeImage());
}

QRect SpotlightView::covered() const
{
    // Without a hole the whole view counts as covered, so showing or hiding the hole repaints
    // everything.
    if (!spotlight_ || !spotlight_->holeVisible())
        return rect();
    // One more point on each side takes in pixels touched by smoothing at the edges.
    return flipped(spotlight_->holeFrame(), height()).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void SpotlightView::moved()
{
    // Only the hole moves: what it covered and covers now is all that changes.
    const QRect now = covered();
    update(QRegion(last_).united(now));
    last_ = now;
}

void SpotlightView::paintEvent(QPaintEvent* event)
{
    if (!spotlight_)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Source mode wipes the old pixels. The hole's soft edge is see-through and would grow darker
    // if it were blended over its previous self.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    paintSpotlight(painter, *spotlight_);
}

namespace {

class SpotlightWindowViews : public SpotlightWindows {
public:
    void showSpotlight(SpotlightWindow& spotlight) override
    {
        auto* view = new SpotlightView(spotlight);
        view->resize(spotlight.bounds().toSize());
        spotlight.window().setContentView(view);
    }
};

} // namespace

std::unique_ptr<SpotlightWindows> makeSpotlightWindows()
{
    return std::make_unique<SpotlightWindowViews>();
}

} // namespace tumblers
