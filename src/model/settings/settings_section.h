#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

namespace SettingsSectionEnum {
Q_NAMESPACE

// The panes of the settings window, in declaration order; the raw value is the case name.
enum class SettingsSection { general, shortcuts, switches, menuBar, modes, rules, about };
Q_ENUM_NS(SettingsSection)

} // namespace SettingsSectionEnum

using SettingsSectionEnum::SettingsSection;

// "General", "Shortcuts", "Switches", "Menu Bar", "Modes", "Rules", "About", localised.
QString title(SettingsSection section);
// The glyph's name in the app's icon set.
QString symbol(SettingsSection section);
// Opaque sRGB.
QColor tint(SettingsSection section);
// The one line under the section's title, localised.
QString summary(SettingsSection section);
QString rawValue(SettingsSection section);
// Only the seven case names give a section.
std::optional<SettingsSection> settingsSection(const QString& rawValue);
QList<SettingsSection> allSettingsSections();

// A group of the sidebar: an optional label and its sections.
struct SettingsSectionGroup {
    std::optional<QString> label;
    QList<SettingsSection> sections;
    bool operator==(const SettingsSectionGroup&) const = default;
};
// The sidebar's groups, worked out on first use and fixed for the run: Menu Bar leads the first
// group where menu-bar icons can be hidden.
const QList<SettingsSectionGroup>& settingsSectionGroups();
// The groups for a Mac with or without hiding.
QList<SettingsSectionGroup> settingsSectionGroups(bool hidingAvailable);

} // namespace tumblers
