#pragma once

#include "support/raw_value.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tumblers {

class TumblerID;

namespace TumblerGroupEnum {
Q_NAMESPACE

// The groups into which the panel, menus and rule editors sort tumblers; every tumbler is in one,
// user-defined ones in `yours`.
enum class TumblerGroup { screen, display, focus, time, sound, connections, system, finder, yours, actions };
Q_ENUM_NS(TumblerGroup)

// Where a tumbler sits in the panel: on the overview, folded away behind it, or hidden.
enum class TumblerShelf { first, more, hidden };
Q_ENUM_NS(TumblerShelf)

} // namespace TumblerGroupEnum

using TumblerGroupEnum::TumblerGroup;
using TumblerGroupEnum::TumblerShelf;

// The group's heading, localised ("Focus & Power").
QString title(TumblerGroup group);
// The same text as a plain string for menus.
QString menuName(TumblerGroup group);
// Every tumbler of TumblerID::allCases() in the group, in that order.
QList<TumblerID> tumblers(TumblerGroup group);

} // namespace tumblers
