// The simulated Mac's System Settings on the Accessibility pane, off and allowed, and on a pane that
// grants nothing, in the dark and light appearance.

#include "shots.h"

#include "model/app/preferences.h"
#include "platform/apps/workspace.h"
#include "platform/sim/input/accessibility_control.h"
#include "views/system_settings/system_settings_window.h"

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;

// Reaches the settings window the way a link does, by opening a pane's address through the
// workspace, and then grabs whichever window is current. Appearance and permission are set first,
// so the pane opens with both in place. systemSettingsAdded registers three pictures per
// appearance, and their lambdas run only once main has an application and a home.
QImage systemSettingsWindow(Appearance appearance, const QString& address, bool granted)
{
    Preferences::shared().setAppearance(appearance);
    platform::sim::setAccessibilityTrusted(granted);
    platform::Workspace::shared().openURL(QUrl(address));
    SystemSettingsWindow* shown = SystemSettingsWindow::current();
    // A null image makes main report the picture as failed and go on to the next one.
    if (!shown)
        return {};
    settle(150);
    QImage picture = grab(shown);
    // The picture is already a separate image, so closing the window can't change it.
    shown->close();
    return picture;
}

// The lambdas below read this when they render, after static initialization is over, so they need
// no copy of it.
const QString accessibility =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

const bool systemSettingsAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        const Appearance look = appearance;
        add({QStringLiteral("system-settings-accessibility-") + suffix,
             [look] { return systemSettingsWindow(look, accessibility, false); }});
        add({QStringLiteral("system-settings-accessibility-allowed-") + suffix,
             [look] { return systemSettingsWindow(look, accessibility, true); }});
        // The same helper serves this pane, so a permission must still be passed; it is set to
        // off.
        add({QStringLiteral("system-settings-software-update-") + suffix, [look] {
                 return systemSettingsWindow(look, QStringLiteral("x-apple.systempreferences:com.apple.preferences.softwareupdate"),
                               false);
             }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
