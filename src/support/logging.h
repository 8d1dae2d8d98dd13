#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace tumblers {

// One category per area. The message handler installed at launch (platform/runtime/log.h) forwards
// their messages to the unified log under the category's name; information goes there only, warnings
// are also printed.
Q_DECLARE_LOGGING_CATEGORY(logApp)            // "app"
Q_DECLARE_LOGGING_CATEGORY(logBluetooth)      // "bluetooth"
Q_DECLARE_LOGGING_CATEGORY(logCustomSwitches) // "customSwitches"
Q_DECLARE_LOGGING_CATEGORY(logMenuBar)        // "menubar"
Q_DECLARE_LOGGING_CATEGORY(logModes)          // "modes"
Q_DECLARE_LOGGING_CATEGORY(logPreferences)    // "preferences"
Q_DECLARE_LOGGING_CATEGORY(logRules)          // "rules"
Q_DECLARE_LOGGING_CATEGORY(logScreenShare)    // "ScreenShare"
Q_DECLARE_LOGGING_CATEGORY(logTasks)          // "tasks"
Q_DECLARE_LOGGING_CATEGORY(logTumblers)       // "tumblers"
Q_DECLARE_LOGGING_CATEGORY(logWiFi)           // "WiFi"
Q_DECLARE_LOGGING_CATEGORY(logUpdates)        // "updates"
Q_DECLARE_LOGGING_CATEGORY(logClocks)         // "clocks"
Q_DECLARE_LOGGING_CATEGORY(logHotkeys)        // "hotkeys"
Q_DECLARE_LOGGING_CATEGORY(logOnboarding)     // "onboarding"

// The subsystem the app's own entries carry: its bundle identifier, "Tumblers" without one.
const QString& appLogSubsystem();
// The fixed subsystem of the screen-sharing watch's and the Wi-Fi watch's entries.
inline constexpr char fixedLogSubsystem[] = "com.wrenfield.tumblers";

// The subsystem under which a category's entries go to the unified log; nothing for a category that is
// not one of the above.
std::optional<QString> logSubsystem(const char* category);

} // namespace tumblers
