#pragma once

namespace tumblers {

// A switch in a system library that has no public interface: called with 1 to turn it on, 0 to
// turn it off; its result, if any, is ignored.
using SwitchFunction = void (*)(int);

// Calls the function that `lookup` finds with 1 or 0; throws failed "Not on this Mac." when the
// function is missing.
void callSwitchFunction(SwitchFunction (*lookup)(), bool on);

} // namespace tumblers
