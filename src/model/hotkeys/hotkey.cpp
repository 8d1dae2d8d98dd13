/*
 * Turns a shortcut into the forms it travels in and back: a key press, the stored text, a JSON
 * record and the key caps shown to the user. Each reader builds a Hotkey only after its checks
 * pass and gives nothing otherwise, so callers need no further range test on the key code. Only
 * fromEvent masks the modifier bits; the text and JSON readers keep the number as it stands, and
 * equality and hashing compare it bit for bit.
 */
#include "model/hotkeys/hotkey.h"

#include "platform/input/event_monitors.h"
#include "platform/input/event_taps.h"
#include "platform/input/hot_keys.h"

#include <QHashFunctions>
#include <QStringList>

namespace tumblers {

QString Hotkey::stored() const
{
    return QStringLiteral("%1:%2").arg(keyCode).arg(modifiers);
}

std::optional<Hotkey> Hotkey::fromStored(const QString& text)
{
    // ":15::1835008" still leaves two pieces and is read, while "15:" leaves one and is refused.
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    // toUInt alone would let a sign or surrounding spaces through, so "+15:0" has to be refused
    // here.
    for (const QString& piece : pieces) {
        for (const QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
    }
    bool keyRead = false;
    bool modifiersRead = false;
    const uint key = pieces[0].toUInt(&keyRead);
    const quint64 modifiers = pieces[1].toULongLong(&modifiersRead);
    // Overflow shows in the two flags. The key's limit is tested before the cast, which would
    // otherwise turn 65551 into 15.
    if (!keyRead || !modifiersRead || key > 0xFFFF)
        return std::nullopt;
    return Hotkey{quint16(key), modifiers};
}

std::optional<Hotkey> Hotkey::fromEvent(const platform::MonitoredEvent& event)
{
    namespace flag = platform::eventFlag;
    const quint64 flags = event.modifierFlags;
    // Shift alone is not enough: Shift with a letter is refused, while F5 (96) passes with no
    // modifier at all.
    if (!(flags & (flag::control | flag::option | flag::command)) && !functionKeys().contains(event.keyCode))
        return std::nullopt;
    // Other bits, such as Caps Lock, must go: left in, they would make the same keys compare as a
    // different combination.
    return Hotkey{event.keyCode, flags & (flag::shift | flag::control | flag::option | flag::command)};
}

QStringList Hotkey::parts() const
{
    namespace flag = platform::eventFlag;
    QStringList pieces;
    if (modifiers & flag::control)
        pieces.append(QStringLiteral("⌃"));
    if (modifiers & flag::option)
        pieces.append(QStringLiteral("⌥"));
    if (modifiers & flag::shift)
        pieces.append(QStringLiteral("⇧"));
    if (modifiers & flag::command)
        pieces.append(QStringLiteral("⌘"));
    pieces.append(keyName());
    return pieces;
}

QString Hotkey::keyName() const
{
    // The fixed tables come before the layout, so 49 reads "Space" whatever the layout calls it.
    if (const auto it = functionKeys().constFind(keyCode); it != functionKeys().constEnd())
        return *it;
    if (const auto it = specialKeys().constFind(keyCode); it != specialKeys().constEnd())
        return *it;
    return layoutName(keyCode).value_or(QStringLiteral("?"));
}

std::optional<QString> Hotkey::layoutName(quint16 keyCode)
{
    const auto name = platform::KeyboardLayout::name(keyCode);
    if (!name || name->isEmpty())
        return std::nullopt;
    return name->toUpper();
}

QJsonObject Hotkey::encoded() const
{
    return QJsonObject{{QStringLiteral("keyCode"), int(keyCode)}, {QStringLiteral("modifiers"), qint64(modifiers)}};
}

std::optional<Hotkey> Hotkey::decoded(const QJsonObject& object)
{
    const QJsonValue key = object.value(QStringLiteral("keyCode"));
    const QJsonValue mods = object.value(QStringLiteral("modifiers"));
    if (!key.isDouble() || !mods.isDouble())
        return std::nullopt;
    const double code = key.toDouble();
    const double flags = mods.toDouble();
    // JSON numbers are doubles. The round trip through an integer refuses fractions: 15.5 comes
    // back as 15 and differs.
    if (code < 0 || code > 0xFFFF || code != double(qint64(code)) || flags < 0 || flags != double(qint64(flags)))
        return std::nullopt;
    return Hotkey{quint16(code), quint64(flags)};
}

const QHash<quint16, QString>& Hotkey::functionKeys()
{
    // These are hardware key codes, hence the lack of order. An entry added here also becomes a
    // key that fromEvent accepts without modifiers.
    static const QHash<quint16, QString> table{
        {122, QStringLiteral("F1")}, {120, QStringLiteral("F2")},  {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")}, {96, QStringLiteral("F5")},   {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},  {100, QStringLiteral("F8")},  {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")}};
    return table;
}

const QHash<quint16, QString>& Hotkey::specialKeys()
{
    // Names only: unlike the function keys, these still need Control, Option or Command in
    // fromEvent.
    static const QHash<quint16, QString> table{
        {49, QStringLiteral("Space")}, {36, QStringLiteral("↩")},  {48, QStringLiteral("⇥")},
        {51, QStringLiteral("⌫")},     {117, QStringLiteral("⌦")}, {53, QStringLiteral("⎋")},
        {123, QStringLiteral("←")},    {124, QStringLiteral("→")}, {125, QStringLiteral("↓")},
        {126, QStringLiteral("↑")},    {115, QStringLiteral("↖")}, {119, QStringLiteral("↘")},
        {116, QStringLiteral("⇞")},    {121, QStringLiteral("⇟")}, {76, QStringLiteral("⌤")}};
    return table;
}

size_t qHash(const Hotkey& hotkey, size_t seed)
{
    // Covers the same two fields as operator==, since equal hotkeys must hash alike.
    return qHashMulti(seed, hotkey.keyCode, hotkey.modifiers);
}

} // namespace tumblers
