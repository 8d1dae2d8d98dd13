#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

namespace SettingsSectionEnum {
Q_NAMESPACE

// The panes of the settings window, in sidebar order; the raw value is the case name.
enum class SettingsSection { general, shortcuts, switches, menuBar, modes, rules, about };
Q_ENUM_NS(SettingsSection)

} // namespace SettingsSectionEnum

using SettingsSectionEnum::SettingsSection;

// "General", "Shortcuts", "Switches", "Menu Bar", "Modes", "Rules", "About", localised.
QString title(SettingsSection section);
QString rawValue(SettingsSection section);
QList<SettingsSection> allSettingsSections();

} // namespace tumblers
