#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tumblers {

// One keyboard shortcut: a virtual key code and the modifier-flag bits held with it
// (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000).
struct Hotkey {
    quint16 keyCode = 0;
    quint64 modifiers = 0;

    // Text form: the key code, ":", the modifier number, both in decimal ("15:1835008").
    QString stored() const;
    // Reads the text form; empty pieces between colons are dropped, exactly two numbers must remain.
    static std::optional<Hotkey> fromStored(const QString& text);

    bool operator==(const Hotkey&) const = default;
};

size_t qHash(const Hotkey& hotkey, size_t seed = 0);

} // namespace tumblers
