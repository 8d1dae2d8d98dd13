#pragma once

#include "model/catalog/custom_switches.h"

namespace tumblers::bench {

// Replaces the user-defined tumblers with `count` complete command switches.
inline void fillCustomSwitches(int count)
{
    QList<CustomSwitch> switches;
    for (int i = 0; i < count; ++i) {
        CustomSwitch item;
        item.name = QStringLiteral("Switch %1").arg(i);
        item.on = QStringLiteral("true");
        item.off = QStringLiteral("true");
        switches.append(item);
    }
    CustomSwitches::shared().setSwitches(switches);
}

} // namespace tumblers::bench
