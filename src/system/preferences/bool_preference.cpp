/*
 * Reads, writes and undoes one Boolean preference whose on-value may be either true or false.
 * turnOn() returns the earlier value as a text token, the caller keeps it, and restore() turns it
 * back into a Boolean to write.
 */
#include "system/preferences/bool_preference.h"

#include "support/stored_value.h"
#include "system/preferences/prefs.h"

namespace tumblers {

bool BoolPreference::value() const
{
    return storedBool(Prefs::get(key, domain)).value_or(absent);
}

bool BoolPreference::isOn() const
{
    // The comparison handles inverted preferences: with an on-value of false, a stored false reads
    // as on.
    return value() == onValue;
}

void BoolPreference::set(bool on) const
{
    if (on)
        Prefs::set(key, onValue, domain);
    else
        Prefs::set(key, off == Off::opposite ? QVariant(!onValue) : QVariant(), domain);
}

QStringList BoolPreference::turnOn() const
{
    // The record is taken before the preference changes.
    const QStringList record{token(Prefs::get(key, domain))};
    set(true);
    return record;
}

void BoolPreference::restore(const QStringList& record) const
{
    // An empty record and an "unset" token both end in set(false), so with Off::opposite a key
    // that was absent before comes back as a stored Boolean.
    const std::optional<bool> saved = fromToken(record.isEmpty() ? std::nullopt : std::optional(record.first()));
    if (saved)
        Prefs::set(key, *saved, domain);
    else
        set(false);
}

QString BoolPreference::token(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::LongLong:
    case QMetaType::Double:
        // The numbers 0 and 1 stand for Booleans; any other number does not.
        if (value.toDouble() == 0)
            return QStringLiteral("false");
        if (value.toDouble() == 1)
            return QStringLiteral("true");
        return QStringLiteral("unset");
    default:
        return QStringLiteral("unset");
    }
}

std::optional<bool> BoolPreference::fromToken(const std::optional<QString>& token)
{
    if (token == QLatin1String("true"))
        return true;
    if (token == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace tumblers
