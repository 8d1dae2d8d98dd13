#include "system/preferences/stage_manager.h"

#include "system/preferences/bool_preference.h"

namespace tumblers::StageManager {

namespace {
BoolPreference preference()
{
    return {QStringLiteral("GloballyEnabled"), QStringLiteral("com.apple.WindowManager")};
}
} // namespace

bool isOn()
{
    return preference().isOn();
}

void set(bool on)
{
    preference().set(on);
}

} // namespace tumblers::StageManager
