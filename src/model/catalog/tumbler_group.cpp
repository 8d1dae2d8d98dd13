/*
 * Gives each tumbler group its localised heading, and finds a group's members by asking every
 * known tumbler for its group(), so no separate member table is kept here.
 */
#include "model/catalog/tumbler_group.h"

#include "model/catalog/tumbler_id.h"
#include "support/localization.h"

namespace tumblers {

QString title(TumblerGroup group)
{
    switch (group) {
    case TumblerGroup::screen: return L("Screen");
    case TumblerGroup::display: return L("Display");
    case TumblerGroup::focus: return L("Focus & Power");
    case TumblerGroup::time: return L("Time");
    case TumblerGroup::sound: return L("Sound");
    case TumblerGroup::connections: return L("Connections");
    case TumblerGroup::system: return L("System");
    case TumblerGroup::finder: return L("Finder");
    case TumblerGroup::yours: return L("Yours");
    case TumblerGroup::actions: return L("Actions");
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new group has no heading.
    return {};
}

QString menuName(TumblerGroup group)
{
    return title(group);
}

QList<TumblerID> tumblers(TumblerGroup group)
{
    QList<TumblerID> members;
    for (const TumblerID& id : TumblerID::allCases()) {
        if (id.group() == group)
            members.append(id);
    }
    return members;
}

} // namespace tumblers
