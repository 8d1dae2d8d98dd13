#pragma once

#include <QString>

// The names of the app's in-process notifications, the only ones that NotificationCenter carries.
// Models tell views through typed signals; these are for the few messages that cross windows.
namespace tumblers::NotificationName {

// The panel is about to be shown; posted by the status item before each opening.
inline const QString panelWillOpen = QStringLiteral("Tumblers.panelWillOpen");
// Shows a page of the panel; user-info "page": a PanelPage.
inline const QString showPanelPage = QStringLiteral("Tumblers.showPanelPage");
// The palette opened; no object, no user-info.
inline const QString paletteDidOpen = QStringLiteral("Tumblers.paletteDidOpen");
// Switches the settings window; object: the SettingsSection.
inline const QString showSettingsSection = QStringLiteral("Tumblers.showSettingsSection");
// Opens a mode in its editor; object: the mode's UUID or none; user-info "new": a Boolean, true to add one.
inline const QString editMode = QStringLiteral("Tumblers.editMode");
// Puts the focus into the settings' search field.
inline const QString focusSettingsSearch = QStringLiteral("Tumblers.focusSettingsSearch");
// The screen-sharing watch's answer changed; object: the watch.
inline const QString screenShareDidChange = QStringLiteral("ScreenShareWatch.didChange");

} // namespace tumblers::NotificationName
