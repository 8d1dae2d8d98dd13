/*
 * Holds the user's switches and, beside them, a static lookup that cached() and order() read
 * without an instance. setSwitches() rebuilds the lookup before it signals, so listeners already
 * find the new switches there.
 */
#include "model/custom_switches.h"

#include "platform/shared.h"

namespace tumblers {

namespace {
struct Index {
    QHash<QUuid, CustomSwitch> cache;
    QList<QUuid> order;
};

Index& index()
{
    static Index shared;
    return shared;
}
} // namespace

CustomSwitches::CustomSwitches() = default;

CustomSwitches::~CustomSwitches()
{
    // The lookup is static and would otherwise go on answering with switches of an object that is
    // gone.
    index() = {};
}

CustomSwitches& CustomSwitches::shared()
{
    return Shared::instance<CustomSwitches>();
}

void CustomSwitches::setSwitches(QList<CustomSwitch> switches)
{
    // Compared before the move below empties the argument.
    const bool changed = switches != switches_;
    switches_ = std::move(switches);
    rebuildIndex();
    if (changed)
        emit switchesChanged();
}

std::optional<CustomSwitch> CustomSwitches::cached(const QUuid& id)
{
    const auto found = index().cache.constFind(id);
    if (found == index().cache.constEnd())
        return std::nullopt;
    return *found;
}

const QList<QUuid>& CustomSwitches::order()
{
    return index().order;
}

void CustomSwitches::rebuildIndex()
{
    // Built aside and put in place whole.
    Index rebuilt;
    for (const CustomSwitch& item : switches_) {
        if (rebuilt.cache.contains(item.id))
            continue; // the first of a repeated identifier wins
        rebuilt.cache.insert(item.id, item);
        rebuilt.order.append(item.id);
    }
    index() = std::move(rebuilt);
}

} // namespace tumblers
