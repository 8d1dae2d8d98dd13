#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

// Caps Lock's role through the HID system's user key mapping, changed and read with "/usr/bin/hidutil".
namespace tumblers::CapsLock {
Q_NAMESPACE

// What Caps Lock becomes when the capsLockEscape tumbler remaps it.
enum class Role { escape, hyper };
Q_ENUM_NS(Role)

// HID usages: Caps Lock itself, and what each role maps it to (Escape, F18).
inline constexpr quint64 capsLockUsage = 0x700000039;
quint64 usage(Role role);

// One entry of the user key mapping: the key pressed and the key it produces.
struct Mapping {
    quint64 source = 0;
    quint64 destination = 0;
    bool operator==(const Mapping&) const = default;
};

// The entries of hidutil's answer to "property --get UserKeyMapping", in order; none for "(null)",
// an empty list or text that is no mapping.
QList<Mapping> parse(const QByteArray& output);
// The argument of "property --set": {"UserKeyMapping":[…]} with the usages as bare hexadecimal
// literals and no blank anywhere.
QString setting(const QList<Mapping>& entries);

// Maps Caps Lock to the role, or back to itself with none; every other entry of the user key mapping
// stays. Throws failed "macOS didn't accept the change." when hidutil fails.
QCoro::Task<> set(std::optional<Role> role);
// The role Caps Lock has now: only an entry whose source is Caps Lock counts. None when it has none
// or hidutil cannot tell.
QCoro::Task<std::optional<Role>> current();

} // namespace tumblers::CapsLock
