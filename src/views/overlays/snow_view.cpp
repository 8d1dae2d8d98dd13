#include "views/overlays/snow_view.h"

#include "system/overlays/snow_window.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace tumblers {

SnowView::SnowView(SnowWindow& snow, QWidget* parent)
    : QWidget(parent)
    , snow_(&snow)
    , pile_(pilePath(snow))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &SnowView::tick);
    connect(&snow, &SnowWindow::pausedChanged, this, &SnowView::follow);
}

QPainterPath SnowView::pilePath(const SnowWindow& snow)
{
    QPainterPath path;
    if (snow.pile)
        path.addPolygon(snow.pile->outline);
    path.closeSubpath();
    return path;
}

void SnowView::paintFrame(QPainter& painter, SnowWindow& snow, double time, const QPainterPath& pile)
{
    const double height = snow.far.bounds.height();
    snow.far.step(time);
    snow.near.step(time);
    if (snow.pile) {
        painter.save();
        // The pile's outline has y up from the bottom edge; it grows about that edge.
        painter.translate(0, height);
        painter.scale(1, -snow.pile->scaleAt(time));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 3));
        QLinearGradient fill(0, 0, 0, SnowWindow::pileHeight);
        fill.setColorAt(0, QColor::fromRgbF(0.86f, 0.91f, 0.97f, 0.95f));
        fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.97f));
        painter.setBrush(fill);
        painter.drawPath(pile);
        painter.restore();
    }
    snow.far.paint(painter, time);
    snow.near.paint(painter, time);
}

void SnowView::paintEvent(QPaintEvent*)
{
    if (!snow_)
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintFrame(painter, *snow_, snow_->time(), pile_);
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
    // Flakes fall across the whole window, so a frame repaints all of it.
    update();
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
