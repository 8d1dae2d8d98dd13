#include "model/settings/settings_section.h"

#include "support/localization.h"

#include <QMetaEnum>

namespace tumblers {

QString title(SettingsSection section)
{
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

QString rawValue(SettingsSection section)
{
    return QString::fromLatin1(QMetaEnum::fromType<SettingsSection>().valueToKey(int(section)));
}

QList<SettingsSection> allSettingsSections()
{
    return {SettingsSection::general, SettingsSection::shortcuts, SettingsSection::switches, SettingsSection::menuBar,
            SettingsSection::modes,   SettingsSection::rules,     SettingsSection::about};
}

} // namespace tumblers
