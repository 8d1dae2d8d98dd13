#include "system/apps/menu_bar_icons.h"

#include "platform/input/accessibility.h"
#include "platform/runtime/frameworks.h"
#include "support/localization.h"
#include "support/tumbler_error.h"
#include "support/notifying.h"

namespace tumblers {

bool MenuBarHiding::isAvailable()
{
    static const bool available =
        platform::frameworks::open(QStringLiteral("/System/Library/PrivateFrameworks/MenuBarClientCore.framework/"
                                                  "MenuBarClientCore")) != nullptr;
    return available;
}

void MenuBarIcons::show()
{
    if (!MenuBarHiding::isAvailable())
        throw TumblerError::failed(L("This macOS doesn't offer it."));
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Allow Tumblers under System Settings › Privacy & Security › "
                                                 "Accessibility, so it can see the menu bar's icons."));
    setActive(true);
}

void MenuBarIcons::hide()
{
    setActive(false);
}

void MenuBarIcons::setActive(bool active)
{
    setNotifying(*this, active_, active, &MenuBarIcons::activeChanged);
}

void MenuBarIcons::place(const QString& item, const QString& name, Section section, const QString& owner)
{
    placements_.removeIf([&](const Placement& p) { return p.item == item && p.owner == owner; });
    placements_.append({item, name, section, owner});
    if (!name.isEmpty() && !names_.contains(item))
        names_.insert(item, name);
    Q_EMIT placementsChanged();
}

void MenuBarIcons::unplace(const std::optional<QString>& item, const QString& owner)
{
    const auto removed = placements_.removeIf(
        [&](const Placement& p) { return p.owner == owner && (!item || p.item == *item); });
    if (removed > 0)
        Q_EMIT placementsChanged();
}

} // namespace tumblers
