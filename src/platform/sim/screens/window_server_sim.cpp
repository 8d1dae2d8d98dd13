// The simulated Mac's window server for the windows this process draws for other processes (the menu
// bar, other apps' open menus). Such a window stands for another process: the app's own windows keep
// their stacking and their activation, and while one of them holds the input (an open menu), the keys
// meant for the app go to it and a press on one of the app's windows dismisses it and reaches nothing
// else, as the window server gives them to the process whose menu is open. The app coming forward, or
// showing a window that takes the keyboard, dismisses it at once, so that what is typed next reaches
// the app.

#include "platform/screens/screens.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/screens_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace tumblers::platform {

namespace {

const char* anotherProcessProperty = "tumblersAnotherProcess";

// The app's own top-level widget that an event for `receiver` goes to (a widget or the window of one);
// none for another process's windows and for objects that are no window.
QWidget* appWindowOf(QObject* receiver)
{
    QWidget* window = nullptr;
    if (receiver->isWidgetType()) {
        window = static_cast<QWidget*>(receiver)->window();
    } else if (receiver->isWindowType()) {
        auto* handle = static_cast<QWindow*>(receiver);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == handle) {
                window = top;
                break;
            }
        }
    }
    return window && !WindowServer::isAnotherProcesses(window) ? window : nullptr;
}

// Whether a window of the app takes the keyboard when it shows: not a menu, a tooltip or a window that
// refuses the keyboard or the mouse (the screen's covers and notices).
bool takesKeyboard(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !flags.testFlag(Qt::WindowDoesNotAcceptFocus) && !flags.testFlag(Qt::WindowTransparentForInput);
}

class InputHold : public QObject {
public:
    InputHold()
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &InputHold::focusChanged);
    }

    void hold(QWidget* window, std::function<void()> dismiss)
    {
        holder_ = window;
        dismiss_ = std::move(dismiss);
        // Before every other filter of the app, so that nothing of the app sees what goes to the holder.
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
        takeKeysIfNoneHasThem();
    }

    void release(QWidget* window)
    {
        if (holder_ != window)
            return;
        holder_ = nullptr;
        dismiss_ = nullptr;
    }

    QWidget* holder() const { return holder_; }

    void dismiss()
    {
        auto dismiss = std::exchange(dismiss_, nullptr);
        holder_ = nullptr;
        if (dismiss)
            dismiss();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return key(receiver, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return mouse(receiver, static_cast<QMouseEvent*>(event));
        case QEvent::Show:
            if (holder_ && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow() &&
                appWindowOf(receiver) && takesKeyboard(static_cast<QWidget*>(receiver)))
                dismiss();
            return false;
        default:
            return false;
        }
    }

private:
    bool key(QObject* receiver, QKeyEvent* event)
    {
        if (!holder_ || !appWindowOf(receiver))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // No shortcut of the app's fires: the key goes on as a press, to the holder.
            event->accept();
            return true;
        }
        QCoreApplication::sendEvent(holder_, event);
        return true;
    }

    bool mouse(QObject* receiver, QMouseEvent* event)
    {
        if (!appWindowOf(receiver))
            return false;
        // The rest of a click whose press dismissed the holder (its moves and its release) goes nowhere
        // either.
        if (swallowing_ != Qt::NoButton && event->type() != QEvent::MouseButtonPress) {
            const bool ofTheClick = event->type() == QEvent::MouseMove ? bool(event->buttons() & swallowing_)
                                                                        : swallowing_.testFlag(event->button());
            swallowing_ &= event->buttons();
            if (ofTheClick)
                return true;
        }
        if (!holder_ || event->type() != QEvent::MouseButtonPress)
            return false;
        swallowing_ |= event->button();
        dismiss();
        return true;
    }

    void focusChanged(QWindow* focus)
    {
        if (!focus)
            takeKeysIfNoneHasThem();
    }

    // Keys reach the holder through the app's window that has them; while none has, it takes them.
    void takeKeysIfNoneHasThem()
    {
        QWindow* focus = QGuiApplication::focusWindow();
        if (holder_ && holder_->isVisible() && (!focus || !appWindowOf(focus)))
            holder_->activateWindow();
    }

    QPointer<QWidget> holder_;
    std::function<void()> dismiss_;
    Qt::MouseButtons swallowing_ = Qt::NoButton;
};

struct WindowServerState {
    QPointer<InputHold> hold;
    ~WindowServerState() { delete hold.data(); }
};

WindowServerState& windowServerState()
{
    return sim::freshState<WindowServerState>();
}

} // namespace

bool WindowServer::isAnotherProcesses(const QWidget* window)
{
    return window && window->property(anotherProcessProperty).toBool();
}

namespace sim {

void drawForAnotherProcess(QWidget* window)
{
    window->setProperty(anotherProcessProperty, true);
}

void holdInput(QWidget* window, std::function<void()> dismiss)
{
    WindowServerState& s = windowServerState();
    if (!qApp || !window)
        return;
    if (!s.hold)
        s.hold = new InputHold;
    s.hold->hold(window, std::move(dismiss));
    refreshButtonWatch();
}

void releaseInput(QWidget* window)
{
    WindowServerState& s = windowServerState();
    if (s.hold)
        s.hold->release(window);
    refreshButtonWatch();
}

void dismissInputHolder()
{
    WindowServerState& s = windowServerState();
    if (s.hold)
        s.hold->dismiss();
}

QWidget* inputHolder()
{
    const WindowServerState& s = windowServerState();
    return s.hold ? s.hold->holder() : nullptr;
}

} // namespace sim

} // namespace tumblers::platform
