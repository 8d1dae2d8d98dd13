// Event monitors of the simulated Mac: local ones are an application-wide event filter; global ones
// hear the clicks that sim::clickInOtherApp stands for, and, on a real display, the click that takes
// the focus away from the app.

#include "platform/event_monitors.h"

#include "platform/event_taps.h"
#include "platform/screens.h"
#include "platform/sim/event_monitors_control.h"
#include "platform/sim/fresh_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <map>

namespace tumblers::platform {

namespace {

// Delivers input events to registered monitors through dispatch, which compares each monitor's
// mask with the event's type. Local monitors are fed by Filter, which turns Qt mouse presses and
// key presses into InputEvents, and a local handler that returns false swallows the event. Global
// monitors are fed by clickInOtherApp and can only listen. The monitors and the filter belong to
// State, so both go away with it; the key and modifier translations near the end give events the
// Mac's codes.
struct Monitor {
    quint64 mask = 0;
    std::function<void(const InputEvent&)> global;
    std::function<bool(const InputEvent&)> local;
};

// Declared ahead because State holds a pointer to it, while its own code needs state() and
// dispatch.
class Filter;

struct State {
    // A map ordered by token, and tokens only grow, so monitors are called in the order they were
    // added.
    std::map<EventMonitors::Token, Monitor> monitors;
    EventMonitors::Token next = 0;
    Filter* filter = nullptr;
    ~State();
};

State& state()
{
    return sim::freshState<State>();
}

quint64 maskOf(InputEvent::Type type)
{
    // Each type has its own bit: a type with the value 3 gives 8, and a monitor hears it when that
    // bit is set in its mask.
    return quint64(1) << int(type);
}

// Hands an event to the monitors of its kind; false when a local one swallowed it.
bool dispatch(const InputEvent& event, bool global)
{
    // A handler may add or remove monitors: walk a copy.
    const auto monitors = state().monitors;
    bool passes = true;
    for (const auto& [token, monitor] : monitors) {
        // The second test looks at the live table: a monitor removed by an earlier handler during
        // this event is skipped, although the copy still has it. One added meanwhile is not in the
        // copy and hears only later events.
        if (!(monitor.mask & maskOf(event.type)) || !state().monitors.count(token))
            continue;
        if (global && monitor.global)
            monitor.global(event);
        else if (!global && monitor.local && !monitor.local(event))
            passes = false;
        // Once a local monitor swallows the event, the monitors after it do not hear it.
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
            // The offscreen platform is left out because its focus changes do not come from a
            // user's click.
            if (appState == Qt::ApplicationInactive && QGuiApplication::platformName() != QLatin1String("offscreen"))
                sim::clickInOtherApp(Screens::pointer());
        });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        // Qt passes input to the window object before the widget; skipping receivers that are not
        // widgets leaves the delivery that has a widget to work from.
        if (!receiver->isWidgetType())
            return false;
        // An event that propagates to the parents is the same object: the monitors see it once.
        if (seen_.contains(event))
            return false;
        // The set holds bare addresses, which a later event may reuse. It is emptied once control
        // returns to the event loop, so that a new event is not mistaken for one already seen.
        if (seen_.isEmpty())
            QTimer::singleShot(0, this, [this] { seen_.clear(); });
        seen_.insert(event);

        auto* widget = static_cast<QWidget*>(receiver);
        InputEvent input;
        input.window = widget->window();
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons go on to the widget without reaching any monitor.
            if (mouse->button() == Qt::LeftButton)
                input.type = InputEvent::Type::leftMouseDown;
            else if (mouse->button() == Qt::RightButton)
                input.type = InputEvent::Type::rightMouseDown;
            else
                return false;
            input.location = Screens::pointFromQt(mouse->globalPosition());
            input.modifierFlags = macModifierFlags(mouse->modifiers());
        } else {
            auto* key = static_cast<QKeyEvent*>(event);
            input.type = InputEvent::Type::keyDown;
            input.keyCode = macKeyCode(key->key());
            input.modifierFlags = macModifierFlags(key->modifiers());
            input.characters = key->text();
            // The Mac types its special keys as characters of a private range.
            static const QHash<int, char16_t> special{{Qt::Key_Up, 0xF700},   {Qt::Key_Down, 0xF701},
                                                      {Qt::Key_Left, 0xF702}, {Qt::Key_Right, 0xF703},
                                                      {Qt::Key_Home, 0xF729}, {Qt::Key_End, 0xF72B},
                                                      {Qt::Key_Delete, 0xF728}};
            // These replace the text Qt supplies. The function keys follow in one run: F1 gives
            // 0xF704 and F5 gives 0xF708.
            if (special.contains(key->key()))
                input.characters = QString(QChar(special.value(key->key())));
            else if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
                input.characters = QString(QChar(char16_t(0xF704 + (key->key() - Qt::Key_F1))));
            // A key event has no position of its own, so the pointer's is used.
            input.location = Screens::pointer();
        }
        // Returning true from an event filter stops Qt from delivering the event, so a swallowed
        // press never reaches the widget.
        return !dispatch(input, false);
    }

private:
    QSet<const QEvent*> seen_;
};

State::~State()
{
    // Defined after Filter because delete needs the complete class. Destroying the filter also
    // takes it off the application.
    delete filter;
}

} // namespace

EventMonitors::Token EventMonitors::addGlobal(quint64 mask, std::function<void(const InputEvent&)> handler)
{
    State& s = state();
    // Tokens start at 1, so 0 is never handed out here.
    const Token token = ++s.next;
    // Only the global handler is set; dispatch passes over this monitor for the app's own events.
    s.monitors[token] = Monitor{mask, std::move(handler), {}};
    return token;
}

EventMonitors::Token EventMonitors::addLocal(quint64 mask, std::function<bool(const InputEvent&)> handler)
{
    State& s = state();
    // The first local monitor creates the filter, and later ones share it. Without an application
    // object the monitor is still stored, but no filter is installed by this call.
    if (!s.filter && qApp)
        s.filter = new Filter;
    const Token token = ++s.next;
    s.monitors[token] = Monitor{mask, {}, std::move(handler)};
    return token;
}

void EventMonitors::remove(Token token)
{
    // An unknown or already removed token is ignored. Handlers may call this while an event is
    // being dispatched, since dispatch walks a copy.
    state().monitors.erase(token);
}

int EventMonitors::count()
{
    return int(state().monitors.size());
}

quint16 macKeyCode(int qtKey)
{
    static const QHash<int, quint16> codes{
        {Qt::Key_A, 0},       {Qt::Key_S, 1},         {Qt::Key_D, 2},         {Qt::Key_F, 3},
        {Qt::Key_H, 4},       {Qt::Key_G, 5},         {Qt::Key_Z, 6},         {Qt::Key_X, 7},
        {Qt::Key_C, 8},       {Qt::Key_V, 9},         {Qt::Key_B, 11},        {Qt::Key_Q, 12},
        {Qt::Key_W, 13},      {Qt::Key_E, 14},        {Qt::Key_R, 15},        {Qt::Key_Y, 16},
        {Qt::Key_T, 17},      {Qt::Key_1, 18},        {Qt::Key_2, 19},        {Qt::Key_3, 20},
        {Qt::Key_4, 21},      {Qt::Key_6, 22},        {Qt::Key_5, 23},        {Qt::Key_Equal, 24},
        {Qt::Key_9, 25},      {Qt::Key_7, 26},        {Qt::Key_Minus, 27},    {Qt::Key_8, 28},
        {Qt::Key_0, 29},      {Qt::Key_O, 31},        {Qt::Key_U, 32},        {Qt::Key_I, 34},
        {Qt::Key_P, 35},      {Qt::Key_Return, 36},   {Qt::Key_Enter, 76},    {Qt::Key_L, 37},
        {Qt::Key_J, 38},      {Qt::Key_K, 40},        {Qt::Key_N, 45},        {Qt::Key_M, 46},
        {Qt::Key_Tab, 48},    {Qt::Key_Space, 49},    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
        {Qt::Key_Left, 123},  {Qt::Key_Right, 124},   {Qt::Key_Down, 125},    {Qt::Key_Up, 126},
        {Qt::Key_F18, 79},    {Qt::Key_Delete, 117},  {Qt::Key_Home, 115},    {Qt::Key_End, 119},
    };
    // Keys missing from the table give 0xFFFF; 0 could not serve as the fallback because it is the
    // code of the A key.
    return codes.value(qtKey, 0xFFFF);
}

quint64 macModifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    // Each test adds its own bit, so combinations add up: Shift with Control gives both flags.
    // Control maps to control and Meta to command, without the swap Qt makes on macOS.
    if (modifiers & Qt::ShiftModifier)
        flags |= eventFlag::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= eventFlag::control;
    if (modifiers & Qt::AltModifier)
        flags |= eventFlag::option;
    if (modifiers & Qt::MetaModifier)
        flags |= eventFlag::command;
    return flags;
}

namespace sim {

void clickInOtherApp(const QPointF& location, bool right)
{
    // The event carries no window, as the click lands outside the app.
    InputEvent event;
    event.type = right ? InputEvent::Type::rightMouseDown : InputEvent::Type::leftMouseDown;
    event.location = location;
    // Sent as global, so local monitors do not hear it, and the result is dropped because a global
    // monitor cannot swallow a click.
    dispatch(event, true);
}

} // namespace sim

} // namespace tumblers::platform
