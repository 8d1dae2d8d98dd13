#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tumblers {

// One Boolean preference of a domain that a tumbler switches: read with a fallback, written as its
// on-value or off-value, and optionally kept in an undo record ("true", "false" or "unset") while on.
struct BoolPreference {
    // What turning off writes when no saved value says otherwise.
    enum class Off {
        opposite, // the opposite of the on-value
        removed,  // nothing: the key is removed
    };

    QString key;
    QString domain;
    // The stored value that means on.
    bool onValue = true;
    // What an absent value, or one that is no Boolean, stands for.
    bool absent = false;
    Off off = Off::opposite;

    // The stored Boolean, or `absent`.
    bool value() const;
    // Whether the preference holds its on-value.
    bool isOn() const;
    // Writes the on-value, or what `off` says; then synchronises the domain.
    void set(bool on) const;

    // Turning on with an undo record: returns the record of the value before, then writes the on-value.
    QStringList turnOn() const;
    // Turning off from an undo record: writes the saved Boolean back, or what `off` says when the record
    // holds none.
    void restore(const QStringList& record) const;

    // The undo token of a stored value: "true" or "false" for a Boolean or the numbers 1 and 0,
    // "unset" for anything else.
    static QString token(const QVariant& value);
    // The Boolean of a token: true for exactly "true", false for exactly "false", else nothing.
    static std::optional<bool> fromToken(const std::optional<QString>& token);
};

} // namespace tumblers
