#pragma once

#include "kit/fixture.h"
#include "system/preferences/prefs.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tumblers::testing {

// Page controls under Reduce motion, so that every change shows at once.
class PageTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    }
};

inline QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

inline QString accessibleText(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* interface = accessibleOf(widget);
    return interface ? interface->text(text) : QString();
}

// Runs an accessibility action ("increase", "decrease", "press") on the widget.
inline void accessibleAction(QWidget* widget, const QString& action)
{
    if (QAccessibleInterface* interface = accessibleOf(widget)) {
        if (QAccessibleActionInterface* actions = interface->actionInterface())
            actions->doAction(action);
    }
}

// The pointer entering or leaving a widget, as the window system reports it.
inline void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The widget drawn at its size onto a transparent picture.
inline QImage picture(QWidget& widget)
{
    widget.ensurePolished();
    if (widget.size().isEmpty())
        widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace tumblers::testing
