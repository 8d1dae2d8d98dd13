#pragma once

#include "model/catalog/tumbler_group.h"
#include "support/raw_value.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

namespace PanelTabEnum {
Q_NAMESPACE

// The tabs of the panel's home page, in the order the tab strip offers them. The raw value (stored
// under "panelTab") is the case name.
enum class PanelTab { overview, modes, screen, display, focus, time, sound, connections, system, finder, actions, yours };
Q_ENUM_NS(PanelTab)

} // namespace PanelTabEnum

using PanelTabEnum::PanelTab;

// The tab's name: "Overview", "Modes", or its group's menu name.
QString name(PanelTab tab);
// The symbol the tab strip draws.
QString symbol(PanelTab tab);
// The tab's fixed sRGB colour.
QColor tint(PanelTab tab);
// The tumbler group the tab lists; nothing for the overview and the modes.
std::optional<TumblerGroup> group(PanelTab tab);

} // namespace tumblers
