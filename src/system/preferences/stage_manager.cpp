#include "system/preferences/stage_manager.h"

#include "system/preferences/prefs.h"
#include "support/stored_value.h"

namespace tumblers::StageManager {

namespace {
const QString domain = QStringLiteral("com.apple.WindowManager");
const QString key = QStringLiteral("GloballyEnabled");
} // namespace

bool isOn()
{
    return storedBool(Prefs::get(key, domain)).value_or(false);
}

void set(bool on)
{
    Prefs::set(key, on, domain);
}

} // namespace tumblers::StageManager
