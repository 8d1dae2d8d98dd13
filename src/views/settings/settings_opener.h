#pragma once

#include "model/settings/settings_section.h"

#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tumblers {

class SettingsView;

// The one way to show the settings window: made on first use, then brought forward on a section.
namespace SettingsOpener {

// Creates or brings forward the window, on the section when one is given.
void open(std::optional<SettingsSection> section);
// open(section), then 0.15 s later posts "Tumblers.editMode" with the mode and "new".
void open(std::optional<SettingsSection> section, bool adding, std::optional<QUuid> editing);
// open(section), then calls `then` with the section's pane; while a sheet is up over the window, once
// the sheet has ended.
void open(SettingsSection section, std::function<void(QWidget* pane)> then);

// The window, once made.
QWidget* window();
SettingsView* view();

} // namespace SettingsOpener

} // namespace tumblers
