// Event monitors of the simulated Mac: local ones are an application-wide event filter; global ones
// hear the clicks that sim::clickInOtherApp stands for, and, on a real display, the click that takes
// the focus away from the app.

#include "platform/input/event_monitors.h"

#include "platform/input/event_taps.h"
#include "platform/screens/screens.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/input/qt_keys.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <map>

#ifdef TUMBLERS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tumblers::platform {

namespace {

struct Monitor {
    quint64 mask = 0;
    std::function<void(const MonitoredEvent&)> global;
    std::function<bool(const MonitoredEvent&)> local;
};

class Filter;

class ButtonWatch;

struct State {
    std::map<EventMonitors::Token, Monitor> monitors;
    EventMonitors::Token next = 0;
    Filter* filter = nullptr;
    ButtonWatch* watch = nullptr;
    ~State();
};

State& state()
{
    return sim::freshState<State>();
}

quint64 maskOf(MonitoredEvent::Type type)
{
    return quint64(1) << int(type);
}

// Hands an event to the monitors of its kind; false when a local one swallowed it.
bool dispatch(const MonitoredEvent& event, bool global)
{
    // A handler may add or remove monitors: walk a copy.
    const auto monitors = state().monitors;
    bool passes = true;
    for (const auto& [token, monitor] : monitors) {
        if (!(monitor.mask & maskOf(event.type)) || !state().monitors.count(token))
            continue;
        if (global && monitor.global)
            monitor.global(event);
        else if (!global && monitor.local && !monitor.local(event))
            passes = false;
        if (!passes)
            break;
    }
    return passes;
}

class Filter : public QObject {
public:
    Filter()
    {
        qApp->installEventFilter(this);
        // On a real display a click elsewhere takes the focus from the app's windows.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState appState) {
            if (appState == Qt::ApplicationInactive && QGuiApplication::platformName() != QLatin1String("offscreen"))
                sim::clickInOtherApp(Pointer::location());
        });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        if (!receiver->isWidgetType())
            return false;
        // An event that propagates to the parents is the same object, handed within the same turn of
        // the event loop to an ancestor of the widget that had it last: the monitors see it once.
        // Another event may reuse the address, on a later turn or for the same widget.
        auto* widget = static_cast<QWidget*>(receiver);
        const bool propagating = event == lastEvent_ && lastReceiver_ && lastReceiver_ != widget &&
                                 widget->isAncestorOf(lastReceiver_);
        if (!lastEvent_)
            QTimer::singleShot(0, this, [this] { lastEvent_ = nullptr; });
        lastEvent_ = event;
        lastReceiver_ = widget;
        if (propagating)
            return false;

        MonitoredEvent input;
        input.window = widget->window();
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                input.type = MonitoredEvent::Type::leftMouseDown;
            else if (mouse->button() == Qt::RightButton)
                input.type = MonitoredEvent::Type::rightMouseDown;
            else
                return false;
            input.location = Screens::pointFromQt(mouse->globalPosition());
            input.modifierFlags = macFlags(mouse->modifiers());
        } else {
            auto* key = static_cast<QKeyEvent*>(event);
            input.type = MonitoredEvent::Type::keyDown;
            input.keyCode = macKeyCode(key->key()).value_or(0xFFFF);
            input.modifierFlags = macFlags(key->modifiers());
            input.characters = key->text();
            // The Mac types its special keys as characters of a private range.
            static const QHash<int, char16_t> special{{Qt::Key_Up, 0xF700},   {Qt::Key_Down, 0xF701},
                                                      {Qt::Key_Left, 0xF702}, {Qt::Key_Right, 0xF703},
                                                      {Qt::Key_Home, 0xF729}, {Qt::Key_End, 0xF72B},
                                                      {Qt::Key_Delete, 0xF728}};
            if (special.contains(key->key()))
                input.characters = QString(QChar(special.value(key->key())));
            else if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
                input.characters = QString(QChar(char16_t(0xF704 + (key->key() - Qt::Key_F1))));
            input.location = Pointer::location();
        }
        return !dispatch(input, false);
    }

private:
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

// On an X display: a press of the pointer's buttons outside the app's windows is a click in another
// program. Asked every 40 ms, and only while a global monitor is installed.
class ButtonWatch : public QObject {
public:
    ButtonWatch()
    {
        connect(&timer_, &QTimer::timeout, this, &ButtonWatch::poll);
        timer_.setInterval(40);
    }

    void update(bool wanted)
    {
#ifdef TUMBLERS_HAVE_XCB
        if (wanted && !connection()) {
            wanted = false;
        }
#endif
        if (wanted && !timer_.isActive()) {
            down_ = true; // a press under way when the watch starts is not a new click
            timer_.start();
        } else if (!wanted) {
            timer_.stop();
        }
    }

private:
#ifdef TUMBLERS_HAVE_XCB
    static xcb_connection_t* connection()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }
#endif

    void poll()
    {
#ifdef TUMBLERS_HAVE_XCB
        xcb_connection_t* c = connection();
        if (!c)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
        if (!reply)
            return;
        const bool left = reply->mask & XCB_BUTTON_MASK_1;
        const bool right = reply->mask & XCB_BUTTON_MASK_3;
        free(reply);
        const bool down = left || right;
        if (down && !down_ && !QApplication::widgetAt(QCursor::pos()))
            sim::clickInOtherApp(Pointer::location(), right && !left);
        down_ = down;
#endif
    }

    QTimer timer_;
    bool down_ = false;
};

void updateWatch()
{
    State& s = state();
    bool global = false;
    for (const auto& [token, monitor] : s.monitors)
        global = global || bool(monitor.global);
    if (global && !s.watch && qApp)
        s.watch = new ButtonWatch;
    if (s.watch)
        s.watch->update(global);
}

State::~State()
{
    delete filter;
    delete watch;
}

} // namespace

EventMonitors::Token EventMonitors::addGlobal(quint64 mask, std::function<void(const MonitoredEvent&)> handler)
{
    State& s = state();
    const Token token = ++s.next;
    s.monitors[token] = Monitor{mask, std::move(handler), {}};
    updateWatch();
    return token;
}

EventMonitors::Token EventMonitors::addLocal(quint64 mask, std::function<bool(const MonitoredEvent&)> handler)
{
    State& s = state();
    if (!s.filter && qApp)
        s.filter = new Filter;
    const Token token = ++s.next;
    s.monitors[token] = Monitor{mask, {}, std::move(handler)};
    return token;
}

void EventMonitors::remove(Token token)
{
    state().monitors.erase(token);
    updateWatch();
}

int EventMonitors::count()
{
    return int(state().monitors.size());
}

namespace sim {

void clickInOtherApp(const QPointF& location, bool right)
{
    MonitoredEvent event;
    event.type = right ? MonitoredEvent::Type::rightMouseDown : MonitoredEvent::Type::leftMouseDown;
    event.location = location;
    dispatch(event, true);
}

} // namespace sim

} // namespace tumblers::platform
