#include "platform/screens/window_effects.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/screens/window_effects_control.h"
#include "support/shared.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <optional>

#ifdef TUMBLERS_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace tumblers::platform {

namespace {

struct WindowEffectsState {
    std::optional<bool> composing; // set by tests
};

WindowEffectsState& windowEffectsState()
{
    return sim::freshState<WindowEffectsState>();
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The hint of compositors that blur behind windows. One that offers it announces it with a property
// of that name on the root window.
[[maybe_unused]] constexpr char blurHint[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

#ifdef TUMBLERS_HAVE_XCB
// The app's connection to the X server, or none off X11.
xcb_connection_t* x11Connection()
{
    if (!onX11())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atom of `name`; with `onlyIfExists`, none where no client named it yet.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, onlyIfExists, std::strlen(name), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif
} // namespace

bool setBlurBehind(QWindow* window, bool on)
{
    if (!window)
        return false;
#ifdef TUMBLERS_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    // The hint's atom exists only where a client named it.
    const xcb_atom_t atom = atomNamed(connection, blurHint, true);
    if (atom == XCB_ATOM_NONE)
        return false;
    const auto id = xcb_window_t(window->winId());
    if (on) // no region: the whole window
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    else
        xcb_delete_property(connection, id, atom);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(on);
    return false;
#endif
}

namespace {
bool askBlursBehind()
{
    if (!onX11() || !compositing())
        return false;
#ifdef TUMBLERS_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const xcb_atom_t hint = atomNamed(connection, blurHint, true);
    if (hint == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, hint, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool announced = property && property->type != XCB_ATOM_NONE;
    std::free(property);
    return announced;
#else
    return false;
#endif
}
} // namespace

bool blursBehind()
{
    static QElapsedTimer asked;
    static bool answer = false;
    if (!asked.isValid() || asked.elapsed() >= 1000) {
        answer = askBlursBehind();
        asked.start();
    }
    return answer;
}

bool compositing()
{
    if (const std::optional<bool> composing = windowEffectsState().composing)
        return *composing;
    if (!onX11())
        return true; // offscreen and the other platforms compose
#ifdef TUMBLERS_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    // A compositor owns the selection _NET_WM_CM_S<screen> of the X screen it composes: the app's
    // windows are on the display's first.
    const xcb_atom_t selection = atomNamed(connection, "_NET_WM_CM_S0", false);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool composed = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return composed;
#else
    return false;
#endif
}

CompositorWatch& CompositorWatch::shared()
{
    static CompositorWatch* watch = new CompositorWatch;
    return *watch;
}

CompositorWatch::CompositorWatch() : composing_(compositing())
{
    // A fresh simulated Mac answers for itself again: start from its answer, unannounced.
    Shared::onReset([this] { composing_ = compositing(); });
    if (!onX11())
        return;
    auto* poll = new QTimer(this);
    poll->setInterval(2000);
    connect(poll, &QTimer::timeout, this, &CompositorWatch::check);
    poll->start();
}

void CompositorWatch::check()
{
    const bool composing = compositing();
    if (composing == composing_)
        return;
    composing_ = composing;
    Q_EMIT changed(composing);
}

namespace sim {

void setCompositing(std::optional<bool> composing)
{
    windowEffectsState().composing = composing;
    CompositorWatch::shared().check();
}

} // namespace sim

} // namespace tumblers::platform
