#pragma once

#include "model/catalog/tumbler_id.h"
#include "model/modes/mode.h"

#include <QList>
#include <QString>

namespace tumblers {

class MenuPill;
class OptionRow;

// The "In modes" row of a tumbler page: which modes include the tumbler, with a menu of every mode to
// put it in or take it out.
namespace InModesRow {
// The row for `id` (an OptionRow holding a MenuPill); it follows the modes by itself.
OptionRow* make(const TumblerID& id, QWidget* parent = nullptr);
// "None", or the names of the modes that include the tumbler joined for the current locale.
QString summary(const TumblerID& id, const QList<Mode>& modes);
} // namespace InModesRow

} // namespace tumblers
