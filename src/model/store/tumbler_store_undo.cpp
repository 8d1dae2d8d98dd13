// Undo records: what a tumbler overwrote, kept until its turn-off puts it back.

#include "model/store/tumbler_store.h"

#include "system/preferences/prefs.h"

namespace tumblers {

QString TumblerStore::encode(const QVariant& value)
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

std::optional<bool> TumblerStore::decode(const std::optional<QString>& token)
{
    if (token == QLatin1String("true"))
        return true;
    if (token == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void TumblerStore::setUndoRecord(const TumblerID& id, std::optional<QStringList> record)
{
    QHash<TumblerID, QStringList> records = undo_;
    if (record)
        records.insert(id, *record);
    else
        records.remove(id);
    setUndo(records);
}

void TumblerStore::flip(const TumblerID& id, const QString& key, const QString& domain, bool onValue, bool on)
{
    if (on) {
        // The record is kept before the preference changes.
        setUndoRecord(id, QStringList{encode(Prefs::get(key, domain))});
        Prefs::set(key, onValue, domain);
        return;
    }
    const QStringList record = undo_.value(id);
    const std::optional<bool> saved = decode(record.isEmpty() ? std::nullopt : std::optional(record.first()));
    // A preference that was missing comes back as the opposite of the on-value, never removed.
    Prefs::set(key, saved.value_or(!onValue), domain);
    setUndoRecord(id, std::nullopt);
}

void TumblerStore::adoptUndoRecord(const std::optional<QStringList>& record, const TumblerID& id)
{
    if (!record || undo_.contains(id))
        return;
    setUndoRecord(id, *record);
}

} // namespace tumblers
