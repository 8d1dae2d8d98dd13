#pragma once

#include "platform/input/event_taps.h"

#include <QList>
#include <QString>

#include <optional>

namespace tumblers::platform::sim {

// The system cannot make keyboard events.
void setKeyboardEventsFail(bool fail);
// The events posted at the HID tap, oldest first.
QList<KeyboardEvent> postedEvents();
// The system cannot make mouse events.
void setMouseEventsFail(bool fail);
// The mouse events posted at the HID tap, oldest first.
QList<MouseEvent> postedMouseEvents();

// Sends an event through the session's taps, head first, from any thread, and answers it as it
// leaves the last tap, or none when a tap dropped it. Everything that passes is also kept as delivered;
// a mouse button's press or release that passes then reaches the menu bar (sim::deliverMouse), on the
// main thread.
std::optional<InputEvent> inject(const InputEvent& event);
// The events that passed every tap, oldest first, and forgetting them.
QList<InputEvent> deliveredEvents();
void clearDelivered();

struct TapInfo {
    QString thread;  // the name of the thread that runs it, empty before it runs
    quint64 mask = 0;
    bool enabled = false;
    bool running = false;
};
// The live taps, head first.
QList<TapInfo> taps();

// The system disables every tap and sends each the notice (eventType::tapDisabledByTimeout or
// tapDisabledByUserInput); returns once the taps have handled it.
void disableTaps(quint32 notice);
// Enabling a tap does not take (the system keeps it disabled).
void setTapEnablingRefused(bool refused);
// The threads of every tap stop running their run loops, as if they had died; the taps stay.
void endTapThreads();
// Feeds the key events of the app's own windows through the taps, as the app does by itself where
// a display exists.
void feedAppKeyEvents();

// How long an event waits for a tap's callback before the system disables the tap (default 1 s).
void setTapTimeout(int milliseconds);

} // namespace tumblers::platform::sim
