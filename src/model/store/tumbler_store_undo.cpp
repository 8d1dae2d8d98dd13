// Undo records: what a tumbler overwrote, kept until its turn-off puts it back.

#include "model/store/tumbler_store.h"

#include "system/preferences/bool_preference.h"

namespace tumblers {

// No record removes the entry; the changed copy goes through setUndo as a whole.
void TumblerStore::setUndoRecord(const TumblerID& id, std::optional<QStringList> record)
{
    QHash<TumblerID, QStringList> records = undo_;
    if (record)
        records.insert(id, *record);
    else
        records.remove(id);
    setUndo(records);
}

void TumblerStore::flip(const TumblerID& id, const BoolPreference& preference, bool on)
{
    if (on) {
        setUndoRecord(id, preference.turnOn());
        return;
    }
    preference.restore(undo_.value(id));
    // Dropped only after restore has returned, so the record survives if restore throws.
    setUndoRecord(id, std::nullopt);
}

void TumblerStore::adoptUndoRecord(const std::optional<QStringList>& record, const TumblerID& id)
{
    // An existing record wins, as it holds the earlier values that turn-off must put back.
    if (!record || undo_.contains(id))
        return;
    setUndoRecord(id, *record);
}

} // namespace tumblers
