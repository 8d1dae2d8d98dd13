/*
 * Treats the two global key repeat values as one pair: current() turns them into a single text,
 * setFast() overwrites them, and restore() splits such a text and writes both back. setFast()
 * saves nothing itself, so current() has to be called before it if the old values are to return.
 */
#include "system/preferences/key_repeat.h"

#include "system/preferences/prefs.h"
#include "support/stored_value.h"

#include <QStringList>

namespace tumblers::KeyRepeat {

namespace {
const QString repeatKey = QStringLiteral("KeyRepeat");
const QString initialKey = QStringLiteral("InitialKeyRepeat");

std::optional<qint64> keyRepeatStored(const QString& key)
{
    return storedInteger(Prefs::get(key, Prefs::global));
}
} // namespace

bool isFast()
{
    const auto repeat = keyRepeatStored(repeatKey);
    const auto initial = keyRepeatStored(initialKey);
    return repeat && initial && *repeat <= 1 && *initial <= 10;
}

QString current()
{
    return integerOrUnset(Prefs::get(repeatKey, Prefs::global)) + QLatin1Char(':') +
           integerOrUnset(Prefs::get(initialKey, Prefs::global));
}

void setFast()
{
    Prefs::set(repeatKey, qint64(1), Prefs::global);
    Prefs::set(initialKey, qint64(10), Prefs::global);
}

void restore(const std::optional<QString>& saved)
{
    // "2:15" gives piece 0 as 2 and piece 1 as 15. With nothing saved the list has no pieces, so
    // both keys go.
    const QStringList pieces = splitNonEmpty(saved.value_or(QString()), QLatin1Char(':'));
    Prefs::set(repeatKey, integerPiece(pieces, 0), Prefs::global);
    Prefs::set(initialKey, integerPiece(pieces, 1), Prefs::global);
}

} // namespace tumblers::KeyRepeat
