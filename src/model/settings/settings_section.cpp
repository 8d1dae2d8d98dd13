/*
 * Describes the panes of the settings window: their texts, symbols, colours, raw names and sidebar
 * grouping. The switch functions map one section to one value, while allSettingsSections supplies
 * the list that parsing a raw name walks through. The sidebar groups are a separate arrangement of
 * the same sections, computed from whether hiding is available and then kept in a shared object.
 */
#include "model/settings/settings_section.h"

#include "support/localization.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"

#include <QMetaEnum>

namespace tumblers {

QString title(SettingsSection section)
{
    // The switch has no default, so a compiler can warn when a new section lacks a case. The
    // return after it serves only values outside the enum and gives a null string.
    switch (section) {
    case SettingsSection::general:
        return L("General");
    case SettingsSection::shortcuts:
        return L("Shortcuts");
    case SettingsSection::switches:
        return L("Switches");
    case SettingsSection::menuBar:
        return L("Menu Bar");
    case SettingsSection::modes:
        return L("Modes");
    case SettingsSection::rules:
        return L("Rules");
    case SettingsSection::about:
        return L("About");
    }
    return {};
}

QString symbol(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return QStringLiteral("gearshape.fill");
    case SettingsSection::shortcuts:
        return QStringLiteral("command");
    case SettingsSection::switches:
        return QStringLiteral("switch.2");
    case SettingsSection::menuBar:
        return QStringLiteral("menubar.rectangle");
    case SettingsSection::modes:
        return QStringLiteral("square.stack.3d.up.fill");
    case SettingsSection::rules:
        return QStringLiteral("wand.and.stars");
    case SettingsSection::about:
        return QStringLiteral("info");
    }
    return {};
}

QColor tint(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return QColor(142, 142, 147);
    case SettingsSection::shortcuts:
        return QColor(255, 159, 10);
    case SettingsSection::switches:
        return QColor(42, 120, 214);
    case SettingsSection::menuBar:
        return QColor(47, 184, 201);
    case SettingsSection::modes:
        return QColor(229, 56, 59);
    case SettingsSection::rules:
        return QColor(125, 91, 240);
    case SettingsSection::about:
        return QColor(90, 140, 204);
    }
    // An empty initializer makes an invalid QColor here, which isValid() can tell from black.
    return {};
}

QString summary(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return L("How Tumblers looks, and whether it opens when you log in.");
    case SettingsSection::shortcuts:
        return L("Keys for the palette, the modes and any switch.");
    case SettingsSection::switches:
        return L("Which switches the dropdown shows, and where.");
    case SettingsSection::menuBar:
        return L("Which icons stay in the menu bar, and which hide.");
    case SettingsSection::modes:
        return L("Switches set together, and put back together.");
    case SettingsSection::rules:
        return L("Switches that throw themselves when something happens.");
    case SettingsSection::about:
        return L("The version, updates and a way to reach us.");
    }
    return {};
}

QString rawValue(SettingsSection section)
{
    // The name comes from the meta-object data that Q_ENUM_NS registers, so renaming an enumerator
    // changes the raw value, what settingsSection accepts and the ids of search entries. A value
    // outside the enum has no key and gives a null string.
    return QString::fromLatin1(QMetaEnum::fromType<SettingsSection>().valueToKey(int(section)));
}

std::optional<SettingsSection> settingsSection(const QString& raw)
{
    // Parsing compares against rawValue, so the two stay inverse to each other. The match is
    // exact: "menuBar" gives a section, "MenuBar" gives nullopt.
    for (const SettingsSection section : allSettingsSections()) {
        if (rawValue(section) == raw)
            return section;
    }
    return std::nullopt;
}

QList<SettingsSection> allSettingsSections()
{
    // This list is written by hand. A section added to the enum but not here could not be parsed
    // from its raw value and would be absent from the settings search.
    return {SettingsSection::general, SettingsSection::shortcuts, SettingsSection::switches, SettingsSection::menuBar,
            SettingsSection::modes,   SettingsSection::rules,     SettingsSection::about};
}

QList<SettingsSectionGroup> settingsSectionGroups(bool hidingAvailable)
{
    using S = SettingsSection;
    // Both arrangements hold each of the seven sections once; only the order of the first two
    // changes. A new section needs a place here as well to appear in a group.
    return {
        {std::nullopt, hidingAvailable ? QList<S>{S::menuBar, S::general, S::shortcuts}
                                       : QList<S>{S::general, S::menuBar, S::shortcuts}},
        {L("Controls"), {S::switches, S::modes, S::rules}},
        {L("App"), {S::about}},
    };
}

namespace {
struct FixedGroups {
    // The initializer runs when the object is constructed, so availability and the localized
    // labels are settled then. The bool argument selects the other overload, not the accessor
    // below.
    QList<SettingsSectionGroup> groups = settingsSectionGroups(MenuBarHiding::isAvailable());
};
} // namespace

const QList<SettingsSectionGroup>& settingsSectionGroups()
{
    // The shared object owns the list, which is what lets this return a reference.
    return Shared::instance<FixedGroups>().groups;
}

} // namespace tumblers
