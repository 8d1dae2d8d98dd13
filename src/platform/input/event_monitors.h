#pragma once

#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <functional>

class QKeyEvent;
class QWidget;

namespace tumblers::platform {

// An input event as the app's event monitors see it.
struct MonitoredEvent {
    enum class Type {
        leftMouseDown = 1,
        rightMouseDown = 3,
        mouseMoved = 5,
        leftMouseDragged = 6,
        rightMouseDragged = 7,
        keyDown = 10,
        otherMouseDragged = 27
    };
    Type type = Type::leftMouseDown;
    QPointF location;          // screen coordinates
    quint64 modifierFlags = 0; // eventFlag bits (event_taps.h)
    quint16 keyCode = 0;       // the Mac's virtual key code (53 Escape)
    QString characters;        // what the key types
    QWidget* window = nullptr; // the app's window the event goes to; none for other apps' events
    double timestamp = 0;      // seconds since the Mac started
};

// Masks of the event types a monitor wants.
namespace eventMask {
inline constexpr quint64 leftMouseDown = 1 << 1;
inline constexpr quint64 rightMouseDown = 1 << 3;
inline constexpr quint64 mouseMoved = 1 << 5;
inline constexpr quint64 leftMouseDragged = 1 << 6;
inline constexpr quint64 rightMouseDragged = 1 << 7;
inline constexpr quint64 keyDown = 1 << 10;
inline constexpr quint64 otherMouseDragged = 1 << 27;
} // namespace eventMask

// Event monitors: global ones see the events that go to other apps, local ones the events of this
// app's windows before they are delivered. Main actor.
struct EventMonitors {
    using Token = quint64;
    static Token addGlobal(quint64 mask, std::function<void(const MonitoredEvent&)> handler);
    // The handler answers false to swallow the event.
    static Token addLocal(quint64 mask, std::function<bool(const MonitoredEvent&)> handler);
    static void remove(Token token);
    // How many monitors are installed.
    static int count();
};

} // namespace tumblers::platform
