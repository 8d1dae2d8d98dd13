// Event monitors of the simulated Mac: local ones are an application-wide event filter; global ones
// hear the clicks that sim::clickInOtherApp stands for, and, on an X display, every press of the
// pointer's left or right button outside the app's windows.

#include "platform/input/event_monitors.h"

#include "platform/input/event_taps.h"
#include "platform/screens/screens.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/input/qt_keys.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/screens/screens_control.h"
#include "support/clock.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>

#ifdef TUMBLERS_HAVE_XINPUT
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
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
class MovePoll;

QByteArray& buttonDisplay()
{
    static QByteArray display;
    return display;
}

struct EventMonitorsState {
    std::map<EventMonitors::Token, Monitor> monitors;
    EventMonitors::Token next = 0;
    Filter* filter = nullptr;
    ButtonWatch* watch = nullptr;
    MovePoll* poll = nullptr;
    ~EventMonitorsState();
};

EventMonitorsState& eventMonitorsState()
{
    return sim::freshState<EventMonitorsState>();
}

quint64 maskOf(MonitoredEvent::Type type)
{
    return quint64(1) << int(type);
}

// Hands an event to the monitors of its kind; false when a local one swallowed it.
bool dispatch(const MonitoredEvent& given, bool global)
{
    MonitoredEvent event = given;
    if (event.timestamp == 0)
        event.timestamp = double(Clock::uptimeMs()) / 1000;
    // A handler may add or remove monitors: walk a copy.
    const auto monitors = eventMonitorsState().monitors;
    bool passes = true;
    for (const auto& [token, monitor] : monitors) {
        if (!(monitor.mask & maskOf(event.type)) || !eventMonitorsState().monitors.count(token))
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

bool watchListening();

class Filter : public QObject {
public:
    Filter()
    {
        qApp->installEventFilter(this);
        // On a real display a click elsewhere takes the focus from the app's windows; the button watch
        // hears it first where the display offers raw button events.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState appState) {
            if (appState == Qt::ApplicationInactive && QGuiApplication::platformName() != QLatin1String("offscreen") &&
                !watchListening())
                sim::clickInOtherApp(Pointer::location());
        });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseMove && receiver->isWidgetType())
            return moved(static_cast<QWidget*>(receiver), static_cast<QMouseEvent*>(event));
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
        // The menu bar and other apps' menus belong to other processes: what reaches them reaches the
        // global monitors.
        const bool others = WindowServer::isAnotherProcesses(input.window);
        if (others)
            input.window = nullptr;
        // An open menu or pop-up list of the app tracks the keyboard itself: the keys it takes reach
        // no local monitor.
        if (type == QEvent::KeyPress && !others && input.window->windowType() == Qt::Popup)
            return false;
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
        if (others) {
            dispatch(input, true);
            return false;
        }
        return !dispatch(input, false);
    }

private:
    // A move seen by the window it happens in; its parents see the same event again and pass it.
    bool moved(QWidget* widget, QMouseEvent* mouse)
    {
        if (mouse == lastMove_)
            return false;
        lastMove_ = mouse;
        QTimer::singleShot(0, this, [this] { lastMove_ = nullptr; });
        MonitoredEvent input;
        input.window = widget->window();
        input.type = mouse->buttons().testFlag(Qt::LeftButton) ? MonitoredEvent::Type::leftMouseDragged
                                                               : MonitoredEvent::Type::mouseMoved;
        input.location = Screens::pointFromQt(mouse->globalPosition());
        input.modifierFlags = macFlags(mouse->modifiers());
        if (WindowServer::isAnotherProcesses(input.window)) {
            input.window = nullptr;
            dispatch(input, true);
            return false;
        }
        return !dispatch(input, false);
    }

    const QEvent* lastMove_ = nullptr;
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

// On an X display: a press of the pointer's buttons outside the app's windows is a click in another
// program. The watch hears every press as it happens, however short, through the raw button events
// of XInput 2 on the root window (delivered whatever window or grab the press goes to), on a
// connection of its own, and only while a global monitor is installed.
class ButtonWatch : public QObject {
public:
    ~ButtonWatch() override { close(); }

    void update(bool wanted)
    {
        if (wanted)
            open();
        else
            close();
    }

    bool listening() const { return notifier_ != nullptr; }

private:
    void open()
    {
#ifdef TUMBLERS_HAVE_XINPUT
        if (notifier_)
            return;
        QByteArray display = buttonDisplay();
        if (display.isEmpty()) {
            if (QGuiApplication::platformName() != QLatin1String("xcb"))
                return;
            display = qgetenv("DISPLAY");
        }
        xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber_);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
        xcb_input_xi_query_version_reply_t* version =
            extension && extension->present
                ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr)
                : nullptr;
        if (!version || version->major_version < 2) {
            std::free(version);
            xcb_disconnect(c);
            return;
        }
        std::free(version);
        opcode_ = extension->major_opcode;
        root_ = rootOf(c, screenNumber_);
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        // Listening starts once the server has taken the selection (a round trip): a press that
        // another client makes after that is reported.
        if (xcb_generic_error_t* error =
                xcb_request_check(c, xcb_input_xi_select_events_checked(c, root_, 1, &selection.head))) {
            std::free(error);
            xcb_disconnect(c);
            return;
        }
        connection_ = c;
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ButtonWatch::read);
#endif
    }

    void close()
    {
        delete notifier_;
        notifier_ = nullptr;
#ifdef TUMBLERS_HAVE_XINPUT
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
#endif
    }

#ifdef TUMBLERS_HAVE_XINPUT
    static xcb_window_t rootOf(xcb_connection_t* c, int number)
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < number && it.rem; ++i)
            xcb_screen_next(&it);
        return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    void read()
    {
        // Asking where the pointer is reads the connection too: presses that arrive meanwhile wait in
        // its queue, where no notice of the socket would announce them, so it is emptied again.
        for (;;) {
            QList<quint32> presses;
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7F) == XCB_GE_GENERIC) {
                    auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
                    if (generic->extension == opcode_ && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
                        presses.append(reinterpret_cast<xcb_input_raw_button_press_event_t*>(event)->detail);
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection_)) {
                close(); // the display went away
                return;
            }
            if (presses.isEmpty())
                return;
            QPointer<ButtonWatch> self = this;
            for (const quint32 button : presses) {
                if (button == 1 || button == 3)
                    pressed(button == 3);
                // A monitor may have removed the last global monitor, and with it this watch's connection.
                if (!self || !connection_)
                    return;
            }
        }
    }

    // Where the pointer is now, in Qt's coordinates of the display.
    std::optional<QPointF> pointer() const
    {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
        if (!reply)
            return std::nullopt;
        const QPointF device(reply->root_x, reply->root_y);
        std::free(reply);
        const QScreen* screen = QGuiApplication::primaryScreen();
        return device / (screen ? screen->devicePixelRatio() : 1.0);
    }

    void pressed(bool right)
    {
        const std::optional<QPointF> at = pointer();
        if (!at)
            return;
        // A press on one of the app's own windows reaches it through Qt.
        if (QGuiApplication::platformName() == QLatin1String("xcb") && QApplication::widgetAt(at->toPoint()))
            return;
        sim::clickInOtherApp(Screens::pointFromQt(*at), right);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    quint8 opcode_ = 0;
#endif
    int screenNumber_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

// On a display, the pointer's moves over other programs: polled while a global monitor of moves is
// installed.
class MovePoll : public QObject {
public:
    MovePoll()
    {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const QPointF at = QCursor::pos();
            if (at == last_)
                return;
            last_ = at;
            // Moves over the app's own windows reach the local monitors.
            if (QApplication::widgetAt(at.toPoint()))
                return;
            MonitoredEvent event;
            event.type = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)
                             ? MonitoredEvent::Type::leftMouseDragged
                             : MonitoredEvent::Type::mouseMoved;
            event.location = Screens::pointFromQt(at);
            dispatch(event, true);
        });
    }
    void update(bool wanted)
    {
        if (wanted && !timer_.isActive())
            timer_.start();
        else if (!wanted)
            timer_.stop();
    }

private:
    QTimer timer_;
    QPointF last_;
};

bool watchListening()
{
    return eventMonitorsState().watch && eventMonitorsState().watch->listening();
}

void updateWatch()
{
    EventMonitorsState& s = eventMonitorsState();
    // A window that holds the input (another app's open menu) goes when a press lands outside the app.
    bool global = sim::inputHolder() != nullptr;
    for (const auto& [token, monitor] : s.monitors)
        global = global || bool(monitor.global);
    if (global && !s.watch && qApp)
        s.watch = new ButtonWatch;
    if (s.watch)
        s.watch->update(global);
    bool moves = false;
    for (const auto& [token, monitor] : s.monitors)
        moves = moves || (monitor.global && (monitor.mask & (eventMask::mouseMoved | eventMask::leftMouseDragged)));
    if (moves && !s.poll && qApp && QGuiApplication::platformName() != QLatin1String("offscreen"))
        s.poll = new MovePoll;
    if (s.poll)
        s.poll->update(moves);
}

EventMonitorsState::~EventMonitorsState()
{
    delete filter;
    delete watch;
    delete poll;
}

} // namespace

EventMonitors::Token EventMonitors::addGlobal(quint64 mask, std::function<void(const MonitoredEvent&)> handler)
{
    EventMonitorsState& s = eventMonitorsState();
    const Token token = ++s.next;
    s.monitors[token] = Monitor{mask, std::move(handler), {}};
    updateWatch();
    return token;
}

EventMonitors::Token EventMonitors::addLocal(quint64 mask, std::function<bool(const MonitoredEvent&)> handler)
{
    EventMonitorsState& s = eventMonitorsState();
    if (!s.filter && qApp)
        s.filter = new Filter;
    const Token token = ++s.next;
    s.monitors[token] = Monitor{mask, {}, std::move(handler)};
    return token;
}

void EventMonitors::remove(Token token)
{
    eventMonitorsState().monitors.erase(token);
    updateWatch();
}

int EventMonitors::count()
{
    return int(eventMonitorsState().monitors.size());
}

namespace sim {

void watchButtonsOn(const QByteArray& display)
{
    buttonDisplay() = display;
    EventMonitorsState& s = eventMonitorsState();
    delete s.watch;
    s.watch = nullptr;
    updateWatch();
}

bool watchingButtons()
{
    return watchListening();
}

void refreshButtonWatch()
{
    updateWatch();
}

void clickInOtherApp(const QPointF& location, bool right)
{
    // The press closes a menu that is open elsewhere.
    pressedAt(location);
    MonitoredEvent event;
    event.type = right ? MonitoredEvent::Type::rightMouseDown : MonitoredEvent::Type::leftMouseDown;
    event.location = location;
    dispatch(event, true);
}

void movePointerInOtherApp(const QPointF& location, bool dragging)
{
    setPointer(location, dragging);
    MonitoredEvent event;
    event.type = dragging ? MonitoredEvent::Type::leftMouseDragged : MonitoredEvent::Type::mouseMoved;
    event.location = location;
    dispatch(event, true);
}

} // namespace sim

} // namespace tumblers::platform
