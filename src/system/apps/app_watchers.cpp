/*
 * Switches the two key helpers on, each only with Accessibility trust; a throw leaves `on_` false.
 */
#include "system/apps/app_watchers.h"

#include "platform/accessibility.h"
#include "support/localization.h"
#include "support/tumbler_error.h"

namespace tumblers {

void QuitGuard::start()
{
    // Returns before the trust check, so starting again while on cannot throw.
    if (on_)
        return;
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold ⌘Q back."));
    on_ = true;
}

void HyperKey::start()
{
    if (on_)
        return;
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility for the Hyper key."));
    on_ = true;
}

} // namespace tumblers
