#pragma once

#include <QtGlobal>

#include <optional>

namespace tumblers::platform {

// Modifier-flag bits of a keyboard event.
namespace eventFlag {
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
} // namespace eventFlag

// A synthetic keyboard event, made without an event source.
struct KeyboardEvent {
    quint16 keyCode = 0;
    bool keyDown = true;
    quint64 flags = 0;
    // The event's user data; the app marks its own events with it when it needs to tell them apart.
    qint64 userData = 0;

    bool operator==(const KeyboardEvent&) const = default;
};

struct EventPosting {
    // A key going down or up; none when the system cannot make the event.
    static std::optional<KeyboardEvent> keyboardEvent(quint16 keyCode, bool keyDown);
    // Posts the event at the HID event tap, where it enters the system as if typed.
    static void postAtHIDTap(const KeyboardEvent& event);
};

} // namespace tumblers::platform
