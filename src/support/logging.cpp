/*
 * Defines the logging categories and decides under which subsystem the entries of each are filed.
 * logSubsystem finds a category by name in its table; most rows lead to appLogSubsystem, the two
 * fixed ones to a constant.
 */
#include "support/logging.h"

#include "support/bundle_identity.h"

#include <cstring>

namespace tumblers {

Q_LOGGING_CATEGORY(logApp, "app")
Q_LOGGING_CATEGORY(logBluetooth, "bluetooth")
Q_LOGGING_CATEGORY(logCustomSwitches, "customSwitches")
Q_LOGGING_CATEGORY(logMenuBar, "menubar")
Q_LOGGING_CATEGORY(logModes, "modes")
Q_LOGGING_CATEGORY(logPreferences, "preferences")
Q_LOGGING_CATEGORY(logRules, "rules")
Q_LOGGING_CATEGORY(logScreenShare, "ScreenShare")
Q_LOGGING_CATEGORY(logTasks, "tasks")
Q_LOGGING_CATEGORY(logTumblers, "tumblers")
Q_LOGGING_CATEGORY(logWiFi, "WiFi")
Q_LOGGING_CATEGORY(logUpdates, "updates")
Q_LOGGING_CATEGORY(logClocks, "clocks")
Q_LOGGING_CATEGORY(logHotkeys, "hotkeys")
Q_LOGGING_CATEGORY(logOnboarding, "onboarding")

const QString& appLogSubsystem()
{
    static const QString subsystem =
        bundleIdentifier[0] ? QString::fromLatin1(bundleIdentifier) : QStringLiteral("Tumblers");
    return subsystem;
}

std::optional<QString> logSubsystem(const char* category)
{
    // Rows hold the category functions, so the names are read from the definitions above and not
    // spelled twice. A new category needs a row here, or it gets no subsystem.
    static const struct {
        const QLoggingCategory& (*category)();
        bool fixed;
    } areas[] = {
        {&logApp, false},      {&logBluetooth, false},   {&logCustomSwitches, false}, {&logMenuBar, false},
        {&logModes, false},    {&logPreferences, false}, {&logRules, false},          {&logScreenShare, true},
        {&logTasks, false},    {&logTumblers, false},    {&logWiFi, true},            {&logUpdates, false},
        {&logClocks, false},   {&logHotkeys, false},     {&logOnboarding, false},
    };
    // strcmp must not be given a null pointer.
    if (!category)
        return std::nullopt;
    for (const auto& area : areas) {
        // The match is exact, case included: "WiFi" is found, "wifi" gives nothing.
        if (std::strcmp(area.category().categoryName(), category) == 0)
            return area.fixed ? QString::fromLatin1(fixedLogSubsystem) : appLogSubsystem();
    }
    return std::nullopt;
}

} // namespace tumblers
