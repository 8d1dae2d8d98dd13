#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tumblers::platform::sim {

// One live hot-key registration.
struct HotKeyRegistration {
    quint16 keyCode = 0;
    quint32 modifiers = 0;
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const HotKeyRegistration&) const = default;
};

// The hot keys registered now, in the order they were registered.
QList<HotKeyRegistration> hotKeyRegistrations();

// The keyboard presses or lets go of a hot key: the installed handler hears it, as the system would
// deliver it on the main thread. False when no handler is installed or no such hot key is registered.
bool pressHotKey(quint32 id);
bool releaseHotKey(quint32 id);
bool pressHotKey(quint16 keyCode, quint32 modifiers);
bool releaseHotKey(quint16 keyCode, quint32 modifiers);

// Another app holds the combination: registering it is refused.
void holdHotKeyElsewhere(quint16 keyCode, quint32 modifiers);
// The system refuses to install the hot-key handler from now on.
void failHotKeyHandler(bool fail);

// The keyboard layout in use: "us" (the default) or "de"; an empty text: the display's own.
void setKeyboardLayout(const QString& layout);

} // namespace tumblers::platform::sim
