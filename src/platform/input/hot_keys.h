#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace tumblers::platform {

// The system-wide hot keys: a combination registered here fires while any app is in front. Main actor.
struct HotKeys {
    // The modifiers of a registration.
    static constexpr quint32 cmdKey = 0x100;
    static constexpr quint32 shiftKey = 0x200;
    static constexpr quint32 optionKey = 0x800;
    static constexpr quint32 controlKey = 0x1000;

    // The kinds of event the handler hears.
    static constexpr quint32 pressed = 5;
    static constexpr quint32 released = 6;

    // Called on the main thread with the event's kind and the id of the hot key's registration.
    using Handler = std::function<void(quint32 kind, quint32 id)>;
    // Installs the application's handler of hot-key events, replacing an earlier one; false when the
    // system refuses it.
    static bool installHandler(Handler handler);

    using Ref = quint64;
    // Registers a key (a virtual key code) with modifiers under a signature and id; none when the
    // system refuses it (another app holds the combination).
    static std::optional<Ref> registerHotKey(quint16 keyCode, quint32 modifiers, quint32 signature, quint32 id);
    static void unregisterHotKey(Ref ref);
};

// The current keyboard layout.
struct KeyboardLayout {
    // The text the current layout types for a key (a virtual key code) with no modifier held; none
    // for a key that types nothing. Asked afresh on every call.
    static std::optional<QString> name(quint16 keyCode);
};

} // namespace tumblers::platform
