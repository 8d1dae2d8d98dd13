#pragma once

#include "model/settings/settings_section.h"

#include <QUuid>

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

// The window, once made.
QWidget* window();
SettingsView* view();

} // namespace SettingsOpener

} // namespace tumblers
