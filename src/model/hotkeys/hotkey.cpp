#include "model/hotkeys/hotkey.h"

#include <QHashFunctions>
#include <QStringList>

namespace tumblers {

QString Hotkey::stored() const
{
    return QStringLiteral("%1:%2").arg(keyCode).arg(modifiers);
}

std::optional<Hotkey> Hotkey::fromStored(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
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
    if (!keyRead || !modifiersRead || key > 0xFFFF)
        return std::nullopt;
    return Hotkey{quint16(key), modifiers};
}

size_t qHash(const Hotkey& hotkey, size_t seed)
{
    return qHashMulti(seed, hotkey.keyCode, hotkey.modifiers);
}

} // namespace tumblers
