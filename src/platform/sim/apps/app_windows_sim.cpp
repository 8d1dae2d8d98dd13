// The app's own windows: its top-level widgets.

#include "platform/apps/app_windows.h"

#include "platform/screens/screens.h"

#include <QApplication>

namespace tumblers::platform {

// The AppWindow methods here all accept a missing widget: it is hidden, at the normal level, no
// panel, with an empty frame and the number 0, and ordering it does nothing.
bool AppWindow::isVisible() const
{
    return widget_ && widget_->isVisible();
}

int AppWindow::level() const
{
    if (!widget_)
        return normalLevel;
    // A level set as a property wins over the window flag. Validity is tested, not the value, so a
    // level of 0 set on purpose counts too.
    const QVariant level = widget_->property("windowLevel");
    if (level.isValid())
        return level.toInt();
    return widget_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? floatingLevel : normalLevel;
}

bool AppWindow::isPanel() const
{
    if (!widget_)
        return false;
    return widget_->property("isPanel").toBool() || widget_->windowType() == Qt::Tool;
}

QRectF AppWindow::frame() const
{
    return widget_ ? Screens::fromQt(QRectF(widget_->frameGeometry())) : QRectF();
}

qint64 AppWindow::windowNumber() const
{
    return widget_ ? widget_->property("windowNumber").toLongLong() : 0;
}

void AppWindow::orderOut() const
{
    if (widget_)
        widget_->hide();
}

void AppWindow::orderFrontRegardless() const
{
    if (!widget_)
        return;
    // Set before show(), which would otherwise activate the window.
    widget_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget_->show();
    widget_->raise();
}

// The attributes live as dynamic properties on the widget. of() reads them back by the same names,
// so a name must change in both places; level() also reads "windowLevel".
void WindowAttributes::apply(QWidget* window) const
{
    window->setProperty("windowLevel", level);
    window->setProperty("windowSharingType", int(sharing));
    window->setProperty("windowCollectionBehavior", collection);
    window->setProperty("windowIgnoresMouse", ignoresMouse);
    window->setProperty("windowNonActivating", nonActivating);
    window->setProperty("windowCanBecomeKey", canBecomeKey);
}

WindowAttributes WindowAttributes::of(const QWidget* window)
{
    WindowAttributes attributes;
    if (!window)
        return attributes;
    // Goes through level(), so a widget that never had attributes applied still gets its level
    // from its flags. The cast is only for the constructor; level() changes nothing.
    attributes.level = AppWindow(const_cast<QWidget*>(window)).level();
    attributes.sharing = Sharing(window->property("windowSharingType").toInt());
    // An unset property reads as 0 through toInt(), so its absence needs a case of its own.
    if (!window->property("windowSharingType").isValid())
        attributes.sharing = Sharing::standard;
    attributes.collection = window->property("windowCollectionBehavior").toULongLong();
    attributes.ignoresMouse = window->property("windowIgnoresMouse").toBool();
    attributes.nonActivating = window->property("windowNonActivating").toBool();
    attributes.canBecomeKey = window->property("windowCanBecomeKey").toBool();
    return attributes;
}

QList<AppWindow> AppWindows::list()
{
    QList<AppWindow> windows;
    // Without a QApplication there can be no widgets to list.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return windows;
    // The menu bar and other apps' menus are drawn here but are none of the app's windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && !WindowServer::isAnotherProcesses(widget))
            windows.append(AppWindow(widget));
    }
    return windows;
}

} // namespace tumblers::platform
