#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tumblers::platform {

// A permission that a privacy pane of System Settings grants to an app.
enum class Privacy { accessibility, automation, bluetooth, fullDiskAccess, locationServices };

// One pane of System Settings, as a "x-apple.systempreferences:" address names it.
struct SystemSettingsPane {
    QString identifier;             // "com.apple.preference.security?Privacy_Accessibility"
    QString title;                  // "Accessibility"; the identifier for a pane the Mac does not know
    QString section;                // "Privacy & Security"; empty for a pane of its own
    std::optional<Privacy> privacy; // the permission the pane grants, if it is a privacy pane
};

// System Settings of the Mac: its panes and the permissions the user grants this app in them.
namespace SystemSettings {
// The pane a System Settings address names; none for any other address.
std::optional<SystemSettingsPane> pane(const QUrl& url);
// Whether this app holds the permission.
bool isGranted(Privacy privacy);
// The user's switch beside this app in the pane: grants or withdraws the permission.
void setGranted(Privacy privacy, bool granted);
// The user leaves System Settings for this app, which becomes active again.
void leave();
} // namespace SystemSettings

// The System Settings window that opening a pane's address shows; the views install it at launch.
// Without it the address opens nothing that can be seen.
class SystemSettingsWindows {
public:
    virtual ~SystemSettingsWindows() = default;
    // Shows the one window, in front, on the pane.
    virtual void show(const SystemSettingsPane& pane) = 0;

    static SystemSettingsWindows* installed();
    static void install(std::unique_ptr<SystemSettingsWindows> windows);
};

} // namespace tumblers::platform
