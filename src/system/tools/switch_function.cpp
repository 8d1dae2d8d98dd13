/*
 * Looks up a system switch at each call and flips it, throwing when the lookup finds nothing.
 */
#include "system/tools/switch_function.h"

#include "support/tumbler_error.h"

namespace tumblers {

void callSwitchFunction(SwitchFunction (*lookup)(), bool on)
{
    const SwitchFunction function = lookup();
    if (!function)
        throw TumblerError::notOnThisMac();
    function(on ? 1 : 0);
}

} // namespace tumblers
