/*
 * Reads and writes one Boolean preference through a BoolPreference built anew for each call, so no
 * state is kept here.
 */
#include "system/preferences/stage_manager.h"

#include "system/preferences/bool_preference.h"

namespace tumblers::StageManager {

namespace {
BoolPreference stageManagerPreference()
{
    return {QStringLiteral("GloballyEnabled"), QStringLiteral("com.apple.WindowManager")};
}
} // namespace

bool isOn()
{
    return stageManagerPreference().isOn();
}

void set(bool on)
{
    stageManagerPreference().set(on);
}

} // namespace tumblers::StageManager
