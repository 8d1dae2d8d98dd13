#include "views/kit/pointer_hover.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tumblers {

PointerHover::PointerHover(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                           std::function<void(std::optional<QPointF>)> onMove)
    : QObject(widget), widget_(widget), kind_(widget->metaObject()), cursor_(cursor), onMove_(std::move(onMove))
{
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

PointerHover* PointerHover::install(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                                    std::function<void(bool)> onHover)
{
    return track(widget, cursor, [onHover = std::move(onHover)](std::optional<QPointF> at) { onHover(at.has_value()); });
}

PointerHover* PointerHover::track(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                                  std::function<void(std::optional<QPointF>)> onMove)
{
    return new PointerHover(widget, cursor, std::move(onMove));
}

bool PointerHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    // A widget destroyed under the pointer gets a last leave from QWidget's destructor, when the class
    // that installed the hover, and what `onMove_` captured of it, is already gone.
    if (!widget_->metaObject()->inherits(kind_))
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        if (cursor_)
            widget_->setCursor(*cursor_);
        onMove_(static_cast<QEnterEvent*>(event)->position());
        break;
    case QEvent::MouseMove:
        if (cursor_)
            widget_->setCursor(*cursor_);
        onMove_(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::Leave:
        if (cursor_)
            widget_->setCursor(Qt::ArrowCursor);
        onMove_(std::nullopt);
        break;
    default:
        break;
    }
    return false; // the widget gets every event as well
}

} // namespace tumblers
