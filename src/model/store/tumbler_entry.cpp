// The table of tumbler entries, and what an entry may do to the store through its tumbler.

#include "model/store/tumbler_entry.h"

#include "model/store/entries/entries.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/notifying.h"
#include "system/helper/helper.h"

#include <QLocale>

#include <array>

namespace tumblers {

namespace {

using Table = std::array<const TumblerEntry*, TumblerID::builtinCount>;

// Fills one slot per built-in tumbler, indexed by its number, and aborts on a duplicate or a gap,
// so every pointer in the returned table is non-null.
Table makeTable()
{
    // The braces null every slot; both checks below read null as not yet filled.
    Table table{};
    using namespace entries;
    for (const auto family : {screenEntries(), displayEntries(), focusEntries(), timeEntries(), soundEntries(),
                              connectionsEntries(), systemEntries(), finderEntries(), actionsEntries()}) {
        for (const TumblerEntryRow& row : family) {
            // A reference to the slot, so the assignment below writes into the table itself.
            const TumblerEntry*& slot = table[std::size_t(row.id)];
            if (slot)
                qFatal("Two entries for the tumbler %s", qPrintable(TumblerID(row.id).rawValue()));
            // Keeps the row's address, not a copy, so the family tables must stay in place as long
            // as this table is used.
            slot = &row.entry;
        }
    }
    for (const TumblerID& id : TumblerID::builtins()) {
        if (!table[std::size_t(*id.builtin())])
            qFatal("No entry for the tumbler %s", qPrintable(id.rawValue()));
    }
    return table;
}

} // namespace

const TumblerEntry& TumblerEntry::of(const TumblerID& id)
{
    // Built on the first call and kept for the rest of the run, so a bad table aborts then.
    static const Table table = makeTable();
    const std::optional<TumblerID::Builtin> builtin = id.builtin();
    // An id without a built-in number gets the one entry shared by the user-defined tumblers.
    return builtin ? *table[std::size_t(*builtin)] : entries::yoursEntry();
}

const QList<TumblerID>& TumblerEntry::probed()
{
    static const QList<TumblerID> ids = [] {
        QList<TumblerID> list;
        for (const TumblerID& id : TumblerID::builtins()) {
            // Tests only whether the entry has a probe; the probe itself is not run here.
            if (of(id).probe)
                list.append(id);
        }
        return list;
    }();
    return ids;
}

const QList<TumblerID>& TumblerEntry::seeThroughTumblers()
{
    static const QList<TumblerID> ids = [] {
        QList<TumblerID> list;
        for (const TumblerID& id : TumblerID::builtins()) {
            if (of(id).seeThrough)
                list.append(id);
        }
        return list;
    }();
    return ids;
}

TumblerError TumblerEntry::noCompositor()
{
    return TumblerError::failed(
        L("This screen can't show see-through windows because no compositor is running. Start one, then try again."));
}

// --- What an entry may do to the store -------------------------------------------------------------

void Tumbler::say(const QString& text) const
{
    store.say(text, id);
}

QStringList Tumbler::record() const
{
    // An empty list comes back both for no record and for an empty one; hasRecord tells them
    // apart.
    return store.undo_.value(id);
}

bool Tumbler::hasRecord() const
{
    return store.undo_.contains(id);
}

void Tumbler::setRecord(std::optional<QStringList> record) const
{
    store.setUndoRecord(id, std::move(record));
}

void Tumbler::flip(const BoolPreference& preference, bool on) const
{
    store.flip(id, preference, on);
}

void Tumbler::setCustomState(bool on) const
{
    store.customStates_.insert(id, on);
    // Emitted even when the state is the same as before.
    Q_EMIT store.customStatesChanged();
}

void Tumbler::setCapsLockEscape(bool on) const
{
    setNotifying(store, store.capsLockEscape_, on, &TumblerStore::capsLockEscapeChanged);
}

// --- Pieces several families share --------------------------------------------------------------------

namespace entries {

std::optional<float> firstFloat(const QStringList& record)
{
    // Stays false for an empty record, so that case and a first text that is no number both give
    // nothing; later texts are ignored.
    bool ok = false;
    const float value = record.isEmpty() ? 0 : record.first().toFloat(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString shortest(float value)
{
    // Gives text that firstFloat reads back as the same float: 0.5 becomes "0.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool needsHelper(const TumblerStore&, const TumblerID&)
{
    // Any state other than enabled counts as needing setup; the unused parameters match the
    // signature of TumblerEntry::needsSetup.
    return Helper::shared().state().kind() != Helper::State::Kind::enabled;
}

} // namespace entries

} // namespace tumblers
