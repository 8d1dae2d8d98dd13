/*
 * Changes and reads Caps Lock's entry in the HID user key mapping by running hidutil. read()
 * fetches the tool's text and parse() turns it into source and destination pairs; set() edits the
 * Caps Lock pair and writes the list back through setting(), while current() only looks for a
 * known pair. Setting the property replaces the whole list, so set() has to read before it writes.
 */
#include "system/input/caps_lock.h"

#include "support/localization.h"
#include "support/tumbler_error.h"
#include "system/tools/command.h"

#include <QRegularExpression>

namespace tumblers::CapsLock {

namespace {

const QString hidutil = QStringLiteral("/usr/bin/hidutil");

std::optional<quint64> capsLockNumber(const QString& text)
{
    bool ok = false;
    // Takes hexadecimal with a 0x prefix or plain decimal: 0x700000039 and 30064771129 give the
    // same number. A value too large for 64 bits clears ok and gives nothing.
    const quint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                                   : text.toULongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

QString hex(quint64 usage)
{
    // Only the digits are upper-cased; the prefix is added afterwards so that its x stays lower
    // case.
    return QStringLiteral("0x") + QString::number(usage, 16).toUpper();
}

QCoro::Task<QList<Mapping>> read(bool* ok)
{
    const QStringList arguments{QStringLiteral("property"), QStringLiteral("--get"), QStringLiteral("UserKeyMapping")};
    const Command::Output output = co_await Command::run(hidutil, arguments);
    *ok = output.status == 0;
    co_return *ok ? parse(output.out) : QList<Mapping>{};
}

} // namespace

quint64 usage(Role role)
{
    return role == Role::escape ? 0x700000029 : 0x70000006D;
}

QList<Mapping> parse(const QByteArray& output)
{
    const QString text = Command::decodeStrict(output);
    // Matches innermost braces only, so an object wrapped around the list is not taken for an
    // entry.
    static const QRegularExpression entry(QStringLiteral("\\{([^{}]*)\\}"));
    // The quotes are optional and either = or : may separate name and value, so property-list and
    // JSON style text both match. Source and destination are searched separately, so their order
    // within an entry doesn't matter.
    static const QRegularExpression source(
        QStringLiteral("\"?HIDKeyboardModifierMappingSrc\"?\\s*[=:]\\s*(0x[0-9A-Fa-f]+|\\d+)"));
    static const QRegularExpression destination(
        QStringLiteral("\"?HIDKeyboardModifierMappingDst\"?\\s*[=:]\\s*(0x[0-9A-Fa-f]+|\\d+)"));
    QList<Mapping> entries;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QString body = it.next().captured(1);
        const auto src = source.match(body);
        const auto dst = destination.match(body);
        if (!src.hasMatch() || !dst.hasMatch())
            continue;
        const auto from = capsLockNumber(src.captured(1));
        const auto to = capsLockNumber(dst.captured(1));
        if (from && to)
            entries.append({*from, *to});
    }
    return entries;
}

QString setting(const QList<Mapping>& entries)
{
    QStringList items;
    for (const Mapping& mapping : entries) {
        items.append(QStringLiteral("{\"HIDKeyboardModifierMappingSrc\":") + hex(mapping.source) +
                     QStringLiteral(",\"HIDKeyboardModifierMappingDst\":") + hex(mapping.destination) +
                     QLatin1Char('}'));
    }
    return QStringLiteral("{\"UserKeyMapping\":[") + items.join(QLatin1Char(',')) + QStringLiteral("]}");
}

QCoro::Task<> set(std::optional<Role> role)
{
    // Unreadable: nothing of the user's is known, so the mapping holds Caps Lock's entry alone.
    bool readable = false;
    QList<Mapping> entries = co_await read(&readable);
    const auto own = std::find_if(entries.begin(), entries.end(),
                                  [](const Mapping& m) { return m.source == capsLockUsage; });
    // The old position is reused, or the end when there was no entry: with Caps Lock second of
    // three, index 1 is removed and filled again, and the other two keep their order.
    qsizetype at = own == entries.end() ? entries.size() : own - entries.begin();
    if (own != entries.end())
        entries.removeAt(at);
    // Without a role nothing is put back, and the removal alone returns Caps Lock to itself.
    if (role)
        entries.insert(at, Mapping{capsLockUsage, usage(*role)});
    const QStringList arguments{QStringLiteral("property"), QStringLiteral("--set"), setting(entries)};
    const Command::Output output = co_await Command::run(hidutil, arguments);
    if (output.status != 0)
        throw TumblerError::failed(L("macOS didn't accept the change."));
}

QCoro::Task<std::optional<Role>> current()
{
    bool readable = false;
    const QList<Mapping> entries = co_await read(&readable);
    for (const Role role : {Role::escape, Role::hyper}) {
        // Source and destination must both match, so Caps Lock mapped to some other key counts as
        // neither role.
        if (entries.contains(Mapping{capsLockUsage, usage(role)}))
            co_return role;
    }
    co_return std::nullopt;
}

} // namespace tumblers::CapsLock
