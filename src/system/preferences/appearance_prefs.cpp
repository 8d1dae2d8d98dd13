/*
 * Reads the dark appearance from a global preference but changes it with a script sent to System
 * Events, so setDark() writes no preference itself. A missing value, or one that is no string,
 * reads as not dark.
 */
#include "system/preferences/appearance_prefs.h"

#include "system/preferences/prefs.h"
#include "system/tools/script.h"

namespace tumblers::AppearancePrefs {

bool isDark()
{
    const QVariant value = Prefs::get(QStringLiteral("AppleInterfaceStyle"), Prefs::global);
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("Dark");
}

void setDark(bool dark)
{
    Script::run(
        QStringLiteral("tell application \"System Events\" to tell appearance preferences to set dark mode to %1")
            .arg(dark ? QStringLiteral("true") : QStringLiteral("false")),
        Script::App::systemEvents);
}

} // namespace tumblers::AppearancePrefs
