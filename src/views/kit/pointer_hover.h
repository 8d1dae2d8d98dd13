#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

namespace tumblers {

// Follows the pointer over a widget without taking its clicks: `onHover` gets true on entering and on
// every move inside, false on leaving. With a cursor, the cursor is shown while the pointer is inside
// and the arrow comes back on leaving; without one the cursor is left alone.
class PointerHover : public QObject {
    Q_OBJECT
public:
    static PointerHover* install(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                                 std::function<void(bool)> onHover);
    // The same with the point in the widget, or nothing on leaving.
    static PointerHover* track(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                               std::function<void(std::optional<QPointF>)> onMove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PointerHover(QWidget* widget, std::optional<Qt::CursorShape> cursor,
                 std::function<void(std::optional<QPointF>)> onMove);

    QWidget* widget_;
    // The widget's class when the hover was installed, usually from its constructor.
    const QMetaObject* kind_;
    std::optional<Qt::CursorShape> cursor_;
    std::function<void(std::optional<QPointF>)> onMove_;
};

} // namespace tumblers
