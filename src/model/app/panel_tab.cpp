/*
 * Gives each tab of the home page its group, name, symbol and colour. group(), symbol() and tint()
 * are plain switches over the enum, while name() asks group() first and takes the wording from the
 * group's menu name. No state is kept, so the functions can be called in any order. The switches
 * have no default label, which lets a compiler that warns about unhandled cases point out a tab
 * that was added to the enum but not here.
 */
#include "model/app/panel_tab.h"

#include "support/localization.h"

namespace tumblers {

std::optional<TumblerGroup> group(PanelTab tab)
{
    switch (tab) {
    case PanelTab::overview:
    case PanelTab::modes:
        return std::nullopt;
    case PanelTab::screen:
        return TumblerGroup::screen;
    case PanelTab::display:
        return TumblerGroup::display;
    case PanelTab::focus:
        return TumblerGroup::focus;
    case PanelTab::time:
        return TumblerGroup::time;
    case PanelTab::sound:
        return TumblerGroup::sound;
    case PanelTab::connections:
        return TumblerGroup::connections;
    case PanelTab::system:
        return TumblerGroup::system;
    case PanelTab::finder:
        return TumblerGroup::finder;
    case PanelTab::actions:
        return TumblerGroup::actions;
    case PanelTab::yours:
        return TumblerGroup::yours;
    }
    // Reached only by a value outside the enum, such as one cast from an integer; each named tab
    // has returned above.
    return std::nullopt;
}

QString name(PanelTab tab)
{
    // For the sound tab, group() gives TumblerGroup::sound and menuName() words it; only a tab
    // without a group gets past this test.
    if (const auto listed = group(tab))
        return menuName(*listed);
    // Whatever has no group and is not the overview is called Modes, so another tab without a
    // group would need a case of its own here.
    return tab == PanelTab::overview ? L("Overview") : L("Modes");
}

QString symbol(PanelTab tab)
{
    switch (tab) {
    case PanelTab::overview:
        return QStringLiteral("square.grid.2x2.fill");
    case PanelTab::modes:
        return QStringLiteral("square.stack.3d.up.fill");
    case PanelTab::screen:
        return QStringLiteral("display");
    case PanelTab::display:
        return QStringLiteral("sun.max.fill");
    case PanelTab::focus:
        return QStringLiteral("moon.fill");
    case PanelTab::time:
        return QStringLiteral("timer");
    case PanelTab::sound:
        return QStringLiteral("speaker.wave.2.fill");
    case PanelTab::connections:
        return QStringLiteral("wifi");
    case PanelTab::system:
        return QStringLiteral("slider.horizontal.3");
    case PanelTab::finder:
        return QStringLiteral("folder.fill");
    case PanelTab::actions:
        return QStringLiteral("bolt.fill");
    case PanelTab::yours:
        return QStringLiteral("person.fill");
    }
    return {};
}

QColor tint(PanelTab tab)
{
    switch (tab) {
    case PanelTab::overview:
        return QColor(0x4D, 0x93, 0xFF);
    case PanelTab::modes:
        return QColor(0xFF, 0x5C, 0x5C);
    case PanelTab::screen:
        return QColor(0x5A, 0xC8, 0xFA);
    case PanelTab::display:
        return QColor(0xFF, 0xC2, 0x4A);
    case PanelTab::focus:
        return QColor(0xA7, 0x8B, 0xFA);
    case PanelTab::time:
        return QColor(0xFF, 0x9F, 0x43);
    case PanelTab::sound:
        return QColor(0xFF, 0x4F, 0x9A);
    case PanelTab::connections:
        return QColor(0x3D, 0x9B, 0xFF);
    case PanelTab::system:
        return QColor(0xC7, 0xA6, 0xFF);
    case PanelTab::finder:
        return QColor(0x7F, 0xB6, 0xFF);
    case PanelTab::actions:
        return QColor(0xFF, 0x9F, 0x5A);
    case PanelTab::yours:
        return QColor(0xB0, 0x8C, 0xFF);
    }
    // A default-made QColor is invalid, which a caller can tell with isValid().
    return {};
}

} // namespace tumblers
