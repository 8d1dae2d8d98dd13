/*
 * Answers, through one shared instance, that no app is kept and that no subject is known.
 */
#include "system/kept_apps.h"

#include "platform/shared.h"

namespace tumblers {

KeptApps& KeptApps::shared()
{
    return Shared::instance<KeptApps>();
}

bool KeptApps::keeps(const platform::RunningApp&) const
{
    return false;
}

std::optional<platform::RunningApp> KeptApps::subject() const
{
    return std::nullopt;
}

} // namespace tumblers
