/*
 * Shows one shared, rounded tip window in place of the platform's tooltips, and cuts windows to a
 * rounded mask while no compositor runs. An application-wide filter catches tooltip events and
 * passes the widget's text on to a label, created on first use, that measures, places and shows
 * itself, then watches application events and a timer to know when to hide. Shaping hangs a helper
 * object on the window, which recomputes mask, outline and edge on resize, show and compositor
 * changes. The painting functions read those paths and fall back to a plain rounded rectangle when
 * there is no mask.
 */
#include "views/kit/tooltip.h"

#include "platform/screens/window_effects.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tumblers {

namespace {

constexpr qreal radius = 7;
constexpr int paddingX = 9;
constexpr int paddingY = 5;
constexpr int maxTextWidth = 280;
constexpr int hideAfterMs = 10000;

// Measuring in present and drawing in paintEvent share this font, so the text wraps at the same
// places in both.
QFont tipFont()
{
    return Theme::font(12, QFont::Medium);
}

class TipLabel : public QWidget {
public:
    TipLabel()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("Tooltip"));
        expiry_.setSingleShot(true);
        connect(&expiry_, &QTimer::timeout, this, &QWidget::hide);
        // Filtering the application lets the label see clicks, keys and Leave events that go to
        // other widgets.
        qApp->installEventFilter(this);
        shapeWindow(this, radius);
    }

    void present(const QPoint& at, const QString& text, QWidget* over)
    {
        text_ = text;
        over_ = over;
        dark_ = Environment::isDark(over);
        setAccessibleName(text);
        const QFontMetrics metrics(tipFont());
        // Text wraps at 280 wide, and the tall rectangle leaves room for long text. A text
        // measured at 100 by 15 gives a window of 118 by 25 once the padding is added on both
        // sides.
        textRect_ = metrics.boundingRect(QRect(0, 0, maxTextWidth, 10000), Qt::TextWordWrap, text);
        resize(textRect_.width() + 2 * paddingX, textRect_.height() + 2 * paddingY);
        // Below and to the right of the pointer, kept on its screen.
        QRect frame(at + QPoint(2, 18), size());
        // With no screen under the pointer, the tip stays where it was first placed.
        if (const QScreen* screen = QGuiApplication::screenAt(at)) {
            const QRect area = screen->availableGeometry();
            if (frame.right() > area.right())
                frame.moveRight(area.right());
            // Near the lower edge the tip flips to above the pointer; pushing it up just far
            // enough could lay it over the pointer.
            if (frame.bottom() > area.bottom())
                frame.moveBottom(at.y() - 6);
            // The left edge is settled last, so it wins when a tip is too wide for the screen.
            frame.moveLeft(std::max(frame.left(), area.left()));
        }
        move(frame.topLeft());
        update();
        show();
        raise();
        // Starting again resets the timer, so a tip that is replaced gets its full ten seconds.
        expiry_.start(hideAfterMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isVisible())
            return false;
        switch (event->type()) {
        case QEvent::Leave:
            if (watched == over_)
                hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // Clicks, keys, the wheel and deactivation end the tip wherever they happen. A Hide
            // event counts only for the explained widget or its window, since unrelated widgets
            // may hide at any time. The QPointer is tested before its window is asked for, as the
            // widget may be gone.
            if (event->type() != QEvent::Hide || watched == over_ || (over_ && watched == over_->window()))
                hide();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(windowOutline(this, rect(), radius), dark_ ? QColor(44, 44, 48, 246) : QColor(252, 252, 252, 248));
        paintWindowEdge(painter, this, rect(), radius, Theme::primary(dark_, 0.14));
        painter.setFont(tipFont());
        painter.setPen(Theme::primary(dark_));
        painter.drawText(textRect_.translated(paddingX, paddingY), Qt::TextWordWrap, text_);
    }

private:
    QString text_;
    QRect textRect_;
    QPointer<QWidget> over_;
    bool dark_ = true;
    QTimer expiry_;
};

QPointer<TipLabel>& tooltipLabel()
{
    static QPointer<TipLabel> shared;
    return shared;
}

// Hands every widget's tooltip event to the themed tip.
class Router : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget check must come before the cast below, because an application filter also
        // sees events of objects that are not widgets.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A widget without tooltip text keeps its event, so it can still answer it in its own way.
        if (widget->toolTip().isEmpty())
            return false;
        Tooltip::show(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
        return true;
    }
};

} // namespace

namespace Tooltip {

void show(const QPoint& globalPos, const QString& text, QWidget* over)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (!tooltipLabel())
        tooltipLabel() = new TipLabel;
    tooltipLabel()->present(globalPos, text, over);
}

void hide()
{
    if (tooltipLabel())
        tooltipLabel()->hide();
}

QWidget* shown()
{
    return tooltipLabel() && tooltipLabel()->isVisible() ? tooltipLabel().data() : nullptr;
}

void install()
{
    // A second call finds the router and adds no second filter. Without an application nothing is
    // stored, so a later call can still install it.
    static Router* router = nullptr;
    if (router || !qApp)
        return;
    router = new Router;
    router->setParent(qApp);
    qApp->installEventFilter(router);
}

} // namespace Tooltip

namespace {
// Keeps a window's shape in step with its size and with a compositor starting or stopping.
class Shape : public QObject {
public:
    // As a child of the window, the helper is deleted with it, and shapeOf can find it among the
    // window's children.
    Shape(QWidget* window, qreal radius) : QObject(window), window_(window), radius_(radius)
    {
        window->installEventFilter(this);
        // A hidden window is left alone here; its next Show event brings it up to date.
        connect(&platform::CompositorWatch::shared(), &platform::CompositorWatch::changed, this, [this] {
            if (window_->isVisible())
                apply();
        });
    }

    void apply()
    {
        if (platform::compositing()) {
            outline_ = {};
            edge_ = {};
            if (!window_->mask().isEmpty())
                window_->clearMask();
            return;
        }
        // Rounding to whole points makes the region follow pixel steps, not the smooth curve.
        const QRegion shape(continuousRect(QRectF(window_->rect()), radius_).toFillPolygon().toPolygon());
        // A resize and a show often ask for the same shape, and setting an equal mask again would
        // be wasted work.
        if (shape == window_->mask() && !outline_.isEmpty())
            return;
        QPainterPath outline;
        // A region adds its rectangles one by one; simplifying merges them into a single outline
        // without inner seams.
        outline.addRegion(shape);
        outline_ = outline.simplified();
        QPainterPathStroker stroker;
        // The stroke is centred on the outline, one point to each side. Intersecting it with the
        // outline drops the outer half and leaves a band one point wide.
        stroker.setWidth(2);
        stroker.setJoinStyle(Qt::MiterJoin);
        edge_ = stroker.createStroke(outline_).intersected(outline_);
        window_->setMask(shape);
    }

    // The shape's outline and the band one point wide inside it; empty while the window has no shape.
    const QPainterPath& outline() const { return outline_; }
    const QPainterPath& edge() const { return edge_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            apply();
        return false;
    }

private:
    QWidget* window_;
    qreal radius_;
    QPainterPath outline_;
    QPainterPath edge_;
};

Shape* shapeOf(const QWidget* window)
{
    // Shape has no Q_OBJECT macro, so it is found with dynamic_cast and not with qobject_cast or
    // findChild.
    for (QObject* child : window->children()) {
        if (auto* shape = dynamic_cast<Shape*>(child))
            return shape;
    }
    return nullptr;
}

// The shape of the window around `widget` while the window has one, with where `widget` lies in it.
const Shape* shapeAround(const QWidget* widget, QPointF* offset)
{
    // The offset is written only when a shape is returned, so callers must not use it after a null
    // result.
    const QWidget* window = widget ? widget->window() : nullptr;
    const Shape* shape = window ? shapeOf(window) : nullptr;
    if (!shape || shape->outline().isEmpty() || window->mask().isEmpty())
        return nullptr;
    *offset = QPointF(widget->mapTo(window, QPoint(0, 0)));
    return shape;
}
} // namespace

void shapeWindow(QWidget* window, qreal cornerRadius)
{
    // The corner radius counts on the first call for a window; later calls reuse the helper with
    // its radius and refresh the shape.
    Shape* shape = shapeOf(window);
    if (!shape)
        shape = new Shape(window, cornerRadius);
    shape->apply();
}

QPainterPath windowOutline(const QWidget* widget, const QRectF& rect, qreal radius)
{
    QPointF offset;
    // The shape is in window coordinates. For a widget at (10, 20), shifting by minus the offset
    // brings the window's point (10, 20) to the widget's origin.
    if (const Shape* shape = shapeAround(widget, &offset))
        return shape->outline().translated(-offset);
    return continuousRect(rect, radius);
}

void paintWindowEdge(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF offset;
    if (const Shape* shape = shapeAround(widget, &offset)) {
        painter.fillPath(shape->edge().translated(-offset), brush);
    } else {
        // A pen one point wide straddles its path, so the path lies half a point inside: the line
        // then covers 0 to 1 and is not cut off. The radius shrinks by the same half to stay
        // parallel to the outline.
        painter.setPen(QPen(brush, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    }
    painter.restore();
}

} // namespace tumblers
