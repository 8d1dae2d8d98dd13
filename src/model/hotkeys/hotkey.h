#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tumblers {

namespace platform {
struct MonitoredEvent;
}

// One keyboard shortcut: a virtual key code and the modifier-flag bits held with it
// (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000).
struct Hotkey {
    quint16 keyCode = 0;
    quint64 modifiers = 0;

    // Text form: the key code, ":", the modifier number, both in decimal ("15:1835008").
    QString stored() const;
    // Reads the text form; empty pieces between colons are dropped, exactly two numbers must remain.
    static std::optional<Hotkey> fromStored(const QString& text);

    // A combination from a key press: accepted when Control, Option or Command is held, or the key is
    // a function key; keeps only Shift, Control, Option and Command.
    static std::optional<Hotkey> fromEvent(const platform::MonitoredEvent& event);

    // The key caps: "⌃", "⌥", "⇧", "⌘" for the held modifiers in that order, then the key's name.
    QStringList parts() const;
    // The key's name: a function key's, a special key's, the current layout's, or "?".
    QString keyName() const;

    // The keyed record {"keyCode", "modifiers"}; other keys are ignored when reading.
    QJsonObject encoded() const;
    static std::optional<Hotkey> decoded(const QJsonObject& object);

    // Key code to name: F1 to F12 (also the keys that make a shortcut alone) and the named keys.
    static const QHash<quint16, QString>& functionKeys();
    static const QHash<quint16, QString>& specialKeys();
    // The current keyboard layout's name of a key, upper-cased; none when it types nothing.
    static std::optional<QString> layoutName(quint16 keyCode);

    bool operator==(const Hotkey&) const = default;
};

size_t qHash(const Hotkey& hotkey, size_t seed = 0);

} // namespace tumblers
