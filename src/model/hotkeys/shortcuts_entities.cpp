/*
 * Answers what Shortcuts asks about tumblers and modes, from the catalogue, the shared store and
 * the shared modes. Identifiers that lead nowhere are dropped silently, so an answer can be
 * shorter than the question and positions need not match. No query here waits for anything, so the
 * store is read as it stands, without a refresh.
 */
#include "model/hotkeys/shortcuts_entities.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"

namespace tumblers {

// The timer is not carried over; whoever starts the mode looks it up again by its identifier.
ModeEntity ModeEntity::of(const Mode& mode)
{
    return {mode.id, mode.name, mode.symbol};
}

QCoro::Task<QList<TumblerID>> SwitchQuery::entities(QStringList ids)
{
    QList<TumblerID> found;
    // An identifier given twice yields its tumbler twice.
    for (const QString& id : ids) {
        if (const auto tumbler = TumblerID::fromRaw(id))
            found.append(*tumbler);
    }
    co_return found;
}

QCoro::Task<QList<TumblerID>> SwitchQuery::entities(QString matching)
{
    QList<TumblerID> found;
    for (const TumblerID& id : TumblerID::allCases()) {
        if (id.menuName().contains(matching, Qt::CaseInsensitive))
            found.append(id);
    }
    co_return found;
}

QCoro::Task<QList<TumblerID>> SwitchQuery::suggestedEntities()
{
    TumblerStore& store = TumblerStore::shared();
    QList<TumblerID> found;
    // Availability is checked here only; the two lookups above also return tumblers that cannot
    // work on this Mac.
    for (const TumblerID& id : TumblerID::allCases()) {
        if (store.isAvailable(id))
            found.append(id);
    }
    co_return found;
}

QCoro::Task<QList<ModeEntity>> ModeQuery::entities(QList<QUuid> ids)
{
    QList<ModeEntity> found;
    for (const QUuid& id : ids) {
        if (const auto mode = Modes::shared().mode(id))
            found.append(ModeEntity::of(*mode));
    }
    co_return found;
}

QCoro::Task<QList<ModeEntity>> ModeQuery::suggestedEntities()
{
    QList<ModeEntity> found;
    for (const Mode& mode : Modes::shared().modes())
        found.append(ModeEntity::of(mode));
    co_return found;
}

QCoro::Task<std::optional<ModeEntity>> ModeQuery::defaultResult()
{
    const QList<Mode>& modes = Modes::shared().modes();
    // Checked first because first() must not be called on an empty list.
    if (modes.isEmpty())
        co_return std::nullopt;
    co_return ModeEntity::of(modes.first());
}

} // namespace tumblers
