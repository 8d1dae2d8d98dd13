/*
 * Reads and writes the onboarding flags in the app's own preferences domain, where a flag with no
 * readable Boolean counts as not set.
 */
#include "model/onboarding/welcome_keys.h"
#include "support/logging.h"

#include "platform/apps/launch_arguments.h"
#include "platform/apps/process_info.h"
#include "support/stored_value.h"
#include "system/preferences/prefs.h"

namespace tumblers::WelcomeKeys {

bool rendersOnly()
{
    return platform::launchedWith(QLatin1String(renderUIArgument));
}

bool isSet(const QString& key)
{
    return storedBool(Prefs::get(key, platform::appDomain()), logOnboarding(), key).value_or(false);
}

void record(const QString& key)
{
    // Without this check, merely showing the pages would mark them as passed.
    if (!rendersOnly())
        Prefs::set(key, true, platform::appDomain());
}

} // namespace tumblers::WelcomeKeys
