#pragma once

#include <QPointF>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers::platform {

// Modifier-flag bits of a keyboard event.
namespace eventFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
inline constexpr quint64 function = 0x800000;
} // namespace eventFlag

// Event types as the Mac numbers them.
namespace eventType {
inline constexpr quint32 leftMouseDown = 1;
inline constexpr quint32 leftMouseUp = 2;
inline constexpr quint32 rightMouseDown = 3;
inline constexpr quint32 rightMouseUp = 4;
inline constexpr quint32 mouseMoved = 5;
inline constexpr quint32 leftMouseDragged = 6;
inline constexpr quint32 rightMouseDragged = 7;
inline constexpr quint32 keyDown = 10;
inline constexpr quint32 keyUp = 11;
inline constexpr quint32 flagsChanged = 12;
inline constexpr quint32 systemDefined = 14;
inline constexpr quint32 scrollWheel = 22;
inline constexpr quint32 otherMouseDown = 25;
inline constexpr quint32 otherMouseUp = 26;
inline constexpr quint32 otherMouseDragged = 27;
inline constexpr quint32 magnify = 30;
// Notices a tap receives when the system has disabled it.
inline constexpr quint32 tapDisabledByTimeout = 0xFFFFFFFE;
inline constexpr quint32 tapDisabledByUserInput = 0xFFFFFFFF;
} // namespace eventType

// The mask bit of an event type; types of 64 and above have none.
constexpr quint64 eventMaskBit(quint32 type)
{
    return type < 64 ? quint64(1) << type : 0;
}

// Virtual key codes of the keys the app looks at.
namespace keyCode {
inline constexpr quint16 a = 0;
inline constexpr quint16 q = 12;
inline constexpr quint16 k = 40;
inline constexpr quint16 escape = 53;
inline constexpr quint16 command = 55;
inline constexpr quint16 shift = 56;
inline constexpr quint16 f18 = 79;
} // namespace keyCode

// A synthetic keyboard event, made without an event source.
struct KeyboardEvent {
    quint16 keyCode = 0;
    bool keyDown = true;
    quint64 flags = 0;
    // The event source's user data; the app marks its own events with it when it needs to tell them apart.
    qint64 userData = 0;

    bool operator==(const KeyboardEvent&) const = default;
};

// An event on its way through the session's taps.
struct InputEvent {
    quint32 type = eventType::keyDown;
    quint16 keyCode = 0;       // key events
    quint64 flags = 0;
    bool autorepeat = false;   // a key-down the system repeats while the key is held
    qint64 userData = 0;       // the event source's user data
    QPointF location;          // mouse events: where, in Qt's global space (y grows downwards)

    static InputEvent key(quint16 code, bool down, quint64 flags = 0)
    {
        return {down ? eventType::keyDown : eventType::keyUp, code, flags, false, 0, {}};
    }
    static InputEvent of(quint32 type) { return {type, 0, 0, false, 0, {}}; }
    static InputEvent mouse(quint32 type, const QPointF& location, quint64 flags = 0)
    {
        return {type, 0, flags, false, 0, location};
    }

    bool operator==(const InputEvent&) const = default;
};

// A synthetic mouse event of the left button, made without an event source.
struct MouseEvent {
    quint32 type = eventType::leftMouseDown;
    QPointF location; // Qt's global space (y grows downwards)
    // The event source's user data; the app marks its own events with it.
    qint64 userData = 0;

    bool operator==(const MouseEvent&) const = default;
};

struct EventPosting {
    // A key going down or up; none when the system cannot make the event.
    static std::optional<KeyboardEvent> keyboardEvent(quint16 keyCode, bool keyDown);
    // A left-button press (leftMouseDown) or release (leftMouseUp) at the point; none when the system
    // cannot make the event.
    static std::optional<MouseEvent> mouseEvent(quint32 type, const QPointF& location);
    // Posts the event at the HID event tap, where it enters the system as if typed and passes the
    // session's taps.
    static void postAtHIDTap(const KeyboardEvent& event);
    // Posts the event at the HID event tap: it passes the session's taps and then reaches whatever
    // lies under its location.
    static void postAtHIDTap(const MouseEvent& event);
};

// An active filter on the login session's events, inserted at the head of the taps. Its callback
// runs on the thread that runs the tap, for each event whose type is in the mask, and for the
// notices that the system disabled the tap (a slow callback or user input; the tap then lets events
// pass untouched until it is enabled again).
class EventTap {
public:
    // True lets the event pass (with the changes the callback made), false drops it.
    using Callback = std::function<bool(quint32 type, InputEvent& event)>;

    // None when the app may not use Accessibility. The tap is disabled until enabled.
    static std::shared_ptr<EventTap> createSessionTap(quint64 mask, Callback callback);

    virtual ~EventTap() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // Ends the tap: it leaves the session and run() returns.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // Adds the tap's source to the calling thread's run loop and runs that loop until the tap is
    // invalidated.
    virtual void run() = 0;
};

} // namespace tumblers::platform
