// System Settings of the simulated Mac: the panes the app links to, and the permissions the user
// grants in them. Accessibility, Bluetooth and Location Services are the Mac's own permissions; the
// others are kept here.

#include "platform/apps/system_settings.h"

#include "platform/devices/location.h"
#include "platform/devices/radios.h"
#include "platform/input/accessibility.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/devices/watch_sources_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/apps/application.h"
#include "support/notification_center.h"

#include <QSet>

namespace tumblers::platform {

namespace {

const QString scheme = QStringLiteral("x-apple.systempreferences");
const QString security = QStringLiteral("com.apple.preference.security");

struct SystemSettingsState {
    // Holds automation and full disk access only, as the numbers of their Privacy values; absent
    // means not granted.
    QSet<int> granted; // the permissions kept here
};

SystemSettingsState& systemSettingsState()
{
    return sim::freshState<SystemSettingsState>();
}

// One shape for two tables: `anchor` is compared with the URL's query for the privacy panes and
// with its path for the panes of their own.
struct KnownPane {
    const char* anchor;
    const char* title;
    std::optional<Privacy> privacy;
};

// The privacy panes, by their anchor in the Privacy & Security pane.
const KnownPane privacyPanes[] = {
    {"Privacy_Accessibility", "Accessibility", Privacy::accessibility},
    {"Privacy_Automation", "Automation", Privacy::automation},
    {"Privacy_Bluetooth", "Bluetooth", Privacy::bluetooth},
    {"Privacy_AllFiles", "Full Disk Access", Privacy::fullDiskAccess},
    {"Privacy_LocationServices", "Location Services", Privacy::locationServices},
};

// Panes of their own, by their identifier.
const KnownPane ownPanes[] = {
    {"com.apple.preference.security", "Privacy & Security", std::nullopt},
    {"com.apple.preferences.softwareupdate", "Software Update", std::nullopt},
    {"com.apple.LoginItems-Settings.extension", "Login Items", std::nullopt},
};

} // namespace

namespace SystemSettings {

// Splits the URL into the pane (its path) and the anchor (its query). Path
// "com.apple.preference.security" with query "Privacy_Bluetooth" gives the title "Bluetooth", the
// section "Privacy & Security" and the bluetooth permission. Only an invalid URL or another scheme
// gives nothing.
std::optional<SystemSettingsPane> pane(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path();
    const QString anchor = url.query();
    SystemSettingsPane found;
    found.identifier = anchor.isEmpty() ? path : path + QLatin1Char('?') + anchor;
    // An unknown or missing anchor falls through to the second table, which titles the pane
    // "Privacy & Security" and leaves section and permission unset; the identifier still carries
    // the anchor.
    if (path == security) {
        for (const KnownPane& known : privacyPanes) {
            if (anchor == QLatin1String(known.anchor)) {
                found.title = QString::fromLatin1(known.title);
                found.section = QStringLiteral("Privacy & Security");
                found.privacy = known.privacy;
                return found;
            }
        }
    }
    for (const KnownPane& known : ownPanes) {
        if (path == QLatin1String(known.anchor)) {
            found.title = QString::fromLatin1(known.title);
            return found;
        }
    }
    // An unknown pane is still a pane, titled with its own identifier. A URL with neither path nor
    // query gets the general title.
    found.title = found.identifier.isEmpty() ? QStringLiteral("System Settings") : found.identifier;
    return found;
}

// The first three permissions are read from where the rest of the simulated Mac keeps them, so
// there is no second copy to fall out of step. setGranted() splits the cases the same way; a new
// permission needs the same branch in both, or it would be written in one place and read in
// another.
bool isGranted(Privacy privacy)
{
    switch (privacy) {
    case Privacy::accessibility:
        return Accessibility::isTrusted(false);
    case Privacy::bluetooth:
        // Only this one value counts as granted; each other authorization reads as not granted.
        return BluetoothDevices::authorization() == BluetoothAuthorization::allowedAlways;
    case Privacy::locationServices:
        return locationAllowsNetworkName();
    case Privacy::automation:
    case Privacy::fullDiskAccess:
        break;
    }
    return systemSettingsState().granted.contains(int(privacy));
}

// Withdrawing Bluetooth or location sets an explicit denial, not the state before the user was
// asked.
void setGranted(Privacy privacy, bool granted)
{
    switch (privacy) {
    case Privacy::accessibility:
        sim::setAccessibilityTrusted(granted);
        return;
    case Privacy::bluetooth:
        sim::setBluetoothAuthorization(granted ? BluetoothAuthorization::allowedAlways
                                               : BluetoothAuthorization::denied);
        return;
    case Privacy::locationServices:
        sim::setLocationAuthorization(granted ? LocationAuthorization::authorizedAlways
                                              : LocationAuthorization::denied);
        return;
    case Privacy::automation:
    case Privacy::fullDiskAccess:
        break;
    }
    if (granted)
        systemSettingsState().granted.insert(int(privacy));
    else
        systemSettingsState().granted.remove(int(privacy));
}

void leave()
{
    // A grant kept in this file changes without a notification. Coming back to the app is what
    // tells observers to read the permissions again, so call this after setGranted().
    NotificationCenter::defaultCenter().post(Application::didBecomeActiveNotification());
}

} // namespace SystemSettings

namespace {
std::unique_ptr<SystemSettingsWindows>& systemSettingsCurrent()
{
    // A plain static outside the fresh state above: it owns the windows until the next install().
    static std::unique_ptr<SystemSettingsWindows> windows;
    return windows;
}
} // namespace

SystemSettingsWindows* SystemSettingsWindows::installed()
{
    // Null until something is installed. The pointer is only lent.
    return systemSettingsCurrent().get();
}

void SystemSettingsWindows::install(std::unique_ptr<SystemSettingsWindows> windows)
{
    // Destroys the windows installed before, so pointers from earlier installed() calls end here.
    // Passing null leaves none installed.
    systemSettingsCurrent() = std::move(windows);
}

} // namespace tumblers::platform
